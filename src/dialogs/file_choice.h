#pragma once
// The logic of the program's file dialog without its widgets: the places it
// browses, the listing of a folder in the order the views show it, the
// checks of a typed name and the open/save decision, the name of a new
// folder, the checks of a rename, and the texts of the details view.
//
// Paths are POSIX paths: "/" separates folders and a leading "/" makes a
// path absolute. The dialog's pseudo folders are the keys "desktop",
// "mycomputer" and "mydocument"; "mycomputer" lists the file-system root and
// the home folder where the original listed drives.

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace hgn::filedlg {

inline const QString kDesktopKey = QStringLiteral("desktop");
inline const QString kComputerKey = QStringLiteral("mycomputer");
inline const QString kDocumentsKey = QStringLiteral("mydocument");

inline const QString kOpenCaption = QStringLiteral("ﾌｧｲﾙを開く");
inline const QString kSaveCaption = QStringLiteral("ﾌｧｲﾙ名を付けて保存");
inline const QString kNewFolderBase = QStringLiteral("新しいﾌｫﾙﾀﾞ");
inline const QString kFolderTypeName = QStringLiteral("ﾌｧｲﾙ ﾌｫﾙﾀﾞ");

// The folders the dialog knows by name. Empty documents: no documents entry.
struct Places {
  QString desktop;        // DesktopPath
  QString documents;      // MyDocPath
  QString documentsName;  // MyDocName
  QString home;           // listed under the computer beside the root
  QString root = QStringLiteral("/");
  QString desktopName = QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟ");
  QString computerName = QStringLiteral("ﾏｲ ｺﾝﾋﾟｭｰﾀ");
};

// The user's own folders: the desktop folder when it exists (else the home
// folder), the documents folder when it exists.
Places SystemPlaces();

// The real folder behind a folder key: the desktop for "desktop", the
// documents folder for "mydocument", and for "mycomputer" the documents
// folder (the program's own folder, which the original used, is read-only
// here), else the documents or home folder when there is none; a path stays.
QString FolderOfKey(const QString& key, const Places& places);

// One path joined to a name with exactly one "/" between them.
QString JoinPath(const QString& folder, const QString& name);
// A path without its final "/" (the root stays "/").
QString WithoutTrailingSlash(const QString& path);

// FileNameCharsBad: one of > < ? " | ; and, by the program's own rule, "\"
// and ":" (the project format and other systems cannot hold them in names).
bool FileNameCharsBad(const QString& name);
// FileNameCharsPath: "/", "*" or "." (the name is more than a plain name).
bool FileNameCharsPath(const QString& name);
// PathSplit: folder up to and including the last "/", name after it.
void PathSplit(const QString& text, QString& folder, QString& name);
// ShortFileNameSet: the name less a final ".hgn" in any case (a name of four
// characters or fewer unchanged).
QString ShortFileNameSet(const QString& name);

// The description/pattern pairs of a filter text ("a|*.x|b|*.y", a final
// "|" allowed, a description without a pattern dropped).
struct FileKind {
  QString description;
  QString pattern;
};
std::vector<FileKind> FilterPairs(const QString& filter);
// The extension that a name without "." gets: that of the current kind's
// pattern when it names one ("*.emf" gives ".emf"), else that of the first
// kind that names one, else ".hgn".
QString DefaultExtension(const std::vector<FileKind>& kinds, int current);

// One entry of the views.
enum class EntryKind { Folder, File, Drive, Documents, Computer };
struct Entry {
  EntryKind kind = EntryKind::Folder;
  QString text;      // shown in both views
  QString target;    // column-control tag: what it opens, or a file's folder
  int16_t tag = -1;  // details tag: -1 a container, else the file's index
  QString fileName;  // a file's listed name with every ending
  QString path;      // full path on disk (empty for the computer entry)
  qint64 size = 0;
  QDateTime modified;
  qint64 total = 0;  // a drive's size and free space
  qint64 free = 0;
  [[nodiscard]] bool IsContainer() const { return tag < 0; }
};

// The folders of a folder that the views and the drop-down list, in the
// listing order (hidden ones left out).
QStringList SubfolderNames(const QString& folder);
// The entry of a folder at the path, shown with the text.
Entry FolderEntry(const QString& path, const QString& text);

struct Listing {
  bool ok = true;  // false when the folder cannot be read
  std::vector<Entry> entries;
  QStringList files;  // the hidden file list: File1's names in order
};
// FileListFill's entries for a folder key and the current pattern: the
// desktop lists the documents folder, the computer, its folders and its
// files; the computer its two "drives"; a folder its folders, then its files.
// Folders and files each in ascending name order (letter case aside first);
// hidden files and folders are not listed; the pattern matches file names
// without regard to letter case.
Listing ListFolder(const QString& key, const QString& pattern, const Places& places);

// Details texts: "#,###KB" (at least 1KB), "yy/mm/dd hh:mm", FileSizeText.
QString KilobyteText(qint64 bytes);
QString DateText(const QDateTime& t);
QString FileSizeText(double bytes);

// NewFolderName: "新しいﾌｫﾙﾀﾞ" when no listed folder's name begins with
// it, else "新しいﾌｫﾙﾀﾞ(n + 1)" for n such folders; a name already held on
// disk (by a file, or a folder the count did not foresee) steps on to the
// next number.
QString NewFolderName(const QString& folder, const QStringList& listedFolders);

// The checks of a rename before it is carried out (EntryRename). The new
// name is trimmed; an empty or unchanged name cancels silently. Result: the
// refusal's text (empty when the rename may go on) and the name on disk.
struct RenamePlan {
  bool cancel = false;  // the edit is cancelled (the entry keeps its text)
  QString message;      // shown when not empty
  QString newText;      // the text the entry gets
  QString oldPath, newPath;
};
// others: the texts of the other entries of the same kind. For a file,
// fullName is its listed name (with the ending the views hide).
RenamePlan PlanRename(const QString& folder, bool isFolder, const QString& oldText, const QString& fullName,
                      const QString& typed, const QStringList& others);
// Carries a planned rename out; the refusal's text when the file system says no.
QString RenameOnDisk(const RenamePlan& plan, bool isFolder, const QString& oldText);

// ValidateFileChoice without the dialog: what the name typed into the name
// box leads to.
enum class ChoiceAction {
  Nothing,       // an empty name
  OpenFolder,    // open `folder` (a path or a key) in the dialog
  Filter,        // open `folder` when set, then list it with `pattern`
  Refuse,        // show `message`, focus to the name box
  AskOverwrite,  // ask `message`; a yes accepts as Accept
  Accept,        // fullName and title are the choice
};
struct ChoiceInput {
  QString name;           // the name box's text
  QString nowDir;         // the folder key shown
  bool saveMode = false;  // caption not "ﾌｧｲﾙを開く"
  QString extension;      // appended to a name without "."
  Places places;
  // The containers of the listing: their texts and what they open; selected
  // is the index of the selected current entry when it is a container, -1.
  QStringList containerTexts;
  QStringList containerTargets;
  int selected = -1;
};
struct ChoiceResult {
  ChoiceAction action = ChoiceAction::Nothing;
  QString folder;   // to open first (OpenFolder, Filter, and before Accept/AskOverwrite)
  QString pattern;  // Filter
  QString message;  // Refuse, AskOverwrite
  QString fullName, title;
  QString nameBox;  // the name box's text afterwards
};
ChoiceResult DecideFileChoice(const ChoiceInput& in);

// The messages (CR between lines).
QString BadNameMessage(const QString& name);       // M1
QString NotFoundMessage(const QString& name);      // M3
QString OverwriteQuestion(const QString& full);    // M5
QString FolderNameMessage(const QString& full);    // a save name that is a folder
QString FolderAccessQuestion(const QString& path); // the retry question of a folder

}  // namespace hgn::filedlg
