-- The menu database (HGNmenu.dat): the tables of the menu bar's drop-downs.
-- Placeholder: the main window opens a private copy of this file at start-up,
-- and the menu tables come with the menu bar. Until then the file holds no
-- table; its version mark only makes it a database file.
PRAGMA user_version = 1;
