-- The property-grid definitions (HGNfg.dat): the rows of the project, shade,
-- layer and object grids. Placeholder: the main window opens this file at
-- start-up, and the grid definitions come with the property panels. Until
-- then the file holds no table; its version mark only makes it a database file.
PRAGMA user_version = 1;
