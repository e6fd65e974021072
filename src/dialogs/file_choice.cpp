/*
 * Holds the file dialogs' logic apart from their widgets: it lists folders, reads filter strings,
 * formats sizes and dates, plans renames and decides what a typed or chosen name means. Places are
 * named by keys, either one of the special keys or a plain path, and FolderOfKey turns them into
 * real folders for ListFolder and DecideFileChoice. The deciding functions only look at the disk
 * and return a plan or result with its message; RenameOnDisk alone changes something. PlanRename
 * therefore has to come before it, and its result must be looked at in between.
 */
#include "dialogs/file_choice.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

#include "platform/text/collation.h"
#include "platform/text/cp932.h"

namespace hgn::filedlg {

namespace {

const QChar kCR = QLatin1Char('\r');

bool IsDir(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Ascending name order: as a sorted list box orders them first, then as the
// names stand (names that differ only in case or width).
bool NameLess(const QString& a, const QString& b) {
  const int c = text::ListBoxCompare(a, b);
  return c != 0 ? c < 0 : a < b;
}

// The directory is read unsorted because NameLess sets the order afterwards. An empty pattern list
// lets every name through, which SubfolderNames relies on.
QStringList SortedNames(const QDir& dir, QDir::Filters filters, const QStringList& patterns = {}) {
  QStringList names = dir.entryList(patterns, filters | QDir::NoDotAndDotDot, QDir::NoSort);
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

void AddFolders(Listing& out, const QString& folder) {
  for (const QString& name : SubfolderNames(folder))
    out.entries.push_back(FolderEntry(JoinPath(folder, name), name));
}

// The pattern may hold several parts, so "*.hgn; *.bak" gives two wildcards, trimmed of blanks. An
// empty pattern leaves no wildcard and lists every file.
void AddFiles(Listing& out, const QString& folder, const QString& pattern) {
  QStringList patterns;
  for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) patterns << p.trimmed();
  // "*.*" lists every file, also those without a full stop.
  for (QString& p : patterns)
    if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
  out.files = SortedNames(QDir(folder), QDir::Files, patterns);
  for (int i = 0; i < out.files.size(); ++i) {
    const QString& name = out.files[i];
    Entry e;
    e.kind = EntryKind::File;
    e.text = ShortFileNameSet(name);
    e.target = folder;
    // The tag is a 16-bit number, so the index stops at 32767; files beyond that share the last
    // tag and can be told apart only by name or path.
    e.tag = static_cast<int16_t>(std::min(i, 32767));
    e.fileName = name;
    e.path = JoinPath(folder, name);
    const QFileInfo info(e.path);
    e.size = info.size();
    e.modified = info.lastModified();
    out.entries.push_back(e);
  }
}

Entry DriveEntry(const QString& path, const QString& text) {
  Entry e;
  e.kind = EntryKind::Drive;
  e.text = text;
  e.target = path;
  e.path = path;
  const QStorageInfo storage(path);
  // A drive that is not ready keeps the default sizes of Entry, as the storage figures mean
  // nothing then.
  if (storage.isValid() && storage.isReady()) {
    e.total = storage.bytesTotal();
    e.free = storage.bytesAvailable();
  }
  return e;
}

}  // namespace

QStringList SubfolderNames(const QString& folder) { return SortedNames(QDir(folder), QDir::Dirs); }

Entry FolderEntry(const QString& path, const QString& text) {
  Entry e;
  e.kind = EntryKind::Folder;
  e.text = text;
  e.target = path;
  e.path = path;
  e.modified = QFileInfo(path).lastModified();
  return e;
}

// The documents folder is left empty, name included, when it is missing or is the desktop itself;
// ListFolder then shows no entry for it. Both paths are cleaned before they are compared, so a
// trailing slash does not make them differ.
Places SystemPlaces() {
  Places p;
  p.home = QDir::homePath();
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  p.desktop = IsDir(desktop) ? QDir::cleanPath(desktop) : p.home;
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (IsDir(docs) && QDir::cleanPath(docs) != p.desktop) {
    p.documents = QDir::cleanPath(docs);
    p.documentsName = QStringLiteral("ﾏｲ ﾄﾞｷｭﾒﾝﾄ");
  }
  return p;
}

QString FolderOfKey(const QString& key, const Places& places) {
  if (key == kDesktopKey) return places.desktop;
  if (key == kDocumentsKey) return places.documents;
  // The computer level has no folder of its own, yet relative names typed there need one:
  // documents first, then home, then the desktop.
  if (key == kComputerKey) {
    if (!places.documents.isEmpty()) return places.documents;
    return places.home.isEmpty() ? places.desktop : places.home;
  }
  return key;
}

// The root already ends in a slash, so "/" and "a" give "/a" and not "//a". An empty name just
// adds the closing slash.
QString JoinPath(const QString& folder, const QString& name) {
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

QString WithoutTrailingSlash(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

// The slash and the asterisk are not in this set, because in the name box they form paths and
// patterns; PlanRename refuses them separately.
bool FileNameCharsBad(const QString& name) {
  static const QString bad = QStringLiteral("><?\"|;\\:");
  return std::any_of(name.begin(), name.end(), [](QChar c) { return bad.contains(c); });
}

bool FileNameCharsPath(const QString& name) {
  static const QString path = QStringLiteral("/*.");
  return std::any_of(name.begin(), name.end(), [](QChar c) { return path.contains(c); });
}

// The folder part keeps its slash: "/a/b" splits into "/a/" and "b", so the two can simply be put
// together again. Without a slash the folder is empty.
void PathSplit(const QString& text, QString& folder, QString& name) {
  const qsizetype i = text.lastIndexOf(QLatin1Char('/'));
  folder = i < 0 ? QString() : text.left(i + 1);
  name = i < 0 ? text : text.mid(i + 1);
}

// The ending is compared without regard to case, and a name of four characters or fewer stays
// whole, so a file called just ".hgn" does not end up with an empty text.
QString ShortFileNameSet(const QString& name) {
  if (name.size() <= 4) return name;
  if (name.right(4).toLower() == QStringLiteral(".hgn")) return name.left(name.size() - 4);
  return name;
}

// Descriptions and patterns alternate: "A|*.hgn|B|*.*" gives two kinds. One closing bar adds no
// empty kind.
std::vector<FileKind> FilterPairs(const QString& filter) {
  std::vector<FileKind> kinds;
  QString rest = filter;
  while (true) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar < 0) break;  // a description without a pattern is dropped
    FileKind k;
    k.description = rest.left(bar);
    rest = rest.mid(bar + 1);
    const qsizetype next = rest.indexOf(QLatin1Char('|'));
    k.pattern = next < 0 ? rest : rest.left(next);
    kinds.push_back(k);
    if (next < 0) break;
    rest = rest.mid(next + 1);
    if (rest.isEmpty()) break;
  }
  return kinds;
}

// Only a single plain pattern yields an extension: "*.hgn" gives ".hgn", while "*.*" and "*.a;*.b"
// give none. The current kind is asked first, then the others in order; an index out of range
// counts as no extension.
QString DefaultExtension(const std::vector<FileKind>& kinds, int current) {
  static const QRegularExpression ext(QStringLiteral("^\\*(\\.[^.*?;]+)$"));
  auto of = [&](int i) -> QString {
    if (i < 0 || static_cast<size_t>(i) >= kinds.size()) return {};
    const auto m = ext.match(kinds[static_cast<size_t>(i)].pattern.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
  };
  if (QString e = of(current); !e.isEmpty()) return e;
  for (int i = 0; static_cast<size_t>(i) < kinds.size(); ++i)
    if (QString e = of(i); !e.isEmpty()) return e;
  return QStringLiteral(".hgn");
}

Listing ListFolder(const QString& key, const QString& pattern, const Places& places) {
  Listing out;
  if (key == kComputerKey) {
    out.entries.push_back(DriveEntry(places.root, places.root));
    if (!places.home.isEmpty() && places.home != places.root)
      out.entries.push_back(DriveEntry(places.home, QDir(places.home).dirName()));
    return out;
  }
  const QString folder = FolderOfKey(key, places);
  const QFileInfo info(folder);
  // A folder needs the execute right as well as the read right, since without it the names could
  // be read but not the files' sizes and dates. The cleared ok tells this case from an empty
  // folder.
  if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable()) {
    out.ok = false;
    return out;
  }
  if (key == kDesktopKey) {
    if (!places.documentsName.isEmpty()) {
      Entry d = FolderEntry(places.documents, places.documentsName);
      d.kind = EntryKind::Documents;
      // The target is the key and not the path, so opening the entry goes through FolderOfKey
      // again.
      d.target = kDocumentsKey;
      out.entries.push_back(d);
    }
    Entry c;
    c.kind = EntryKind::Computer;
    c.text = places.computerName;
    c.target = kComputerKey;
    out.entries.push_back(c);
  }
  AddFolders(out, folder);
  AddFiles(out, folder, pattern);
  return out;
}

QString KilobyteText(qint64 bytes) {
  // Rounds to the nearest kilobyte but never below 1: 1536 bytes give 2KB, and an empty file gives
  // 1KB.
  const qint64 kb = std::max<qint64>(1, static_cast<qint64>(std::floor(static_cast<double>(bytes) / 1024.0 + 0.5)));
  QString digits = QString::number(kb);
  // Works from the right so that earlier positions stay valid: 1234567 becomes 1234,567 and then
  // 1,234,567.
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return digits + QStringLiteral("KB");
}

QString DateText(const QDateTime& t) {
  if (!t.isValid()) return {};
  return t.toString(QStringLiteral("yy/MM/dd HH:mm"));
}

QString FileSizeText(double bytes) {
  static const char* const units[] = {" ﾊﾞｲﾄ", "KB", "MB", "GB"};
  int unit = 0;
  double v = bytes;
  while (unit < 3 && v / 1024.0 >= 1.0) {
    v /= 1024.0;
    ++unit;
  }
  if (unit < 3) return QString::number(static_cast<qint64>(std::floor(v + 0.5))) + QString::fromUtf8(units[unit]);
  QString whole = QString::number(static_cast<qint64>(std::floor(v)));
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  // Only gigabytes carry decimals: 1610612736 bytes are 1.5, so cents is 50, and cutting the
  // closing zero gives "1.5GB".
  const qint64 cents = static_cast<qint64>(std::floor((v - std::floor(v)) * 100.0 + 0.5));
  QString frac;
  if (cents > 0 && cents < 100) {
    frac = QStringLiteral(".") + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  }
  return whole + frac + QStringLiteral("GB");
}

QString NewFolderName(const QString& folder, const QStringList& listedFolders) {
  const int n = static_cast<int>(
      std::count_if(listedFolders.begin(), listedFolders.end(), [](const QString& t) { return t.startsWith(kNewFolderBase); }));
  // Counting starts after the number of listed names with this beginning and skips names in use.
  // With the base name and "(3)" listed, n is 2, "(3)" is taken and "(4)" results; gaps are not
  // filled.
  for (int k = n + 1;; ++k) {
    const QString name = k == 1 ? kNewFolderBase : kNewFolderBase + QStringLiteral("(%1)").arg(k);
    // Anything of that name, a dangling link included, takes the name.
    const QFileInfo taken(JoinPath(folder, name));
    if (!taken.exists() && !taken.isSymLink()) return name;
  }
}

// A plan with cancel set and no message means there is nothing to do, for an empty or unchanged
// name; with a message it is a refusal. The length limit counts encoded bytes: in UTF-8 a kanji
// takes three, so 86 of them make 258 and are refused.
RenamePlan PlanRename(const QString& folder, bool isFolder, const QString& oldText, const QString& fullName,
                      const QString& typed, const QStringList& others) {
  RenamePlan plan;
  const QString name = typed.trimmed();
  if (name.isEmpty() || name == oldText) {
    plan.cancel = true;
    return plan;
  }
  const QString head = oldText + (isFolder ? QStringLiteral("のﾌｫﾙﾀﾞ名を変更できません。") : QStringLiteral("の名前を変更できません。"));
  auto refuse = [&](const QString& why) {
    plan.cancel = true;
    plan.message = head + kCR + kCR + why;
    return plan;
  };
  // A name that would leave the folder, or that the file system or the
  // project format cannot hold.
  if (name.contains(QLatin1Char('/')) || name == QStringLiteral(".") || name.contains(QStringLiteral("..")) ||
      FileNameCharsBad(name) || name.contains(QLatin1Char('*')) || name.contains(QChar(0)) ||
      !text::ToCp932(name).ok() || QFile::encodeName(name).size() > 255)
    return refuse(QStringLiteral("次の文字は名前に使えません。") + kCR + QStringLiteral("/ \\ : * ? \" < > | ;"));
  if (others.contains(name)) {
    return refuse(isFolder ? QStringLiteral("指定したﾌｫﾙﾀﾞ名は既に存在します。別の名前を指定してください。")
                           : QStringLiteral("指定したファイル名は既に存在します。別の名前を指定してください。"));
  }
  QString onDisk = name;
  if (!isFolder) {
    // The ending the views hide comes back, also after a typed one: b.hgn
    // typed over plan (plan.hgn) gives b.hgn.hgn.
    const qsizetype n = fullName.size() - oldText.size();
    onDisk = name + (n > 0 ? fullName.right(n) : QString());
    plan.oldPath = JoinPath(folder, fullName);
  } else {
    plan.oldPath = JoinPath(folder, oldText);
  }
  plan.newPath = JoinPath(folder, onDisk);
  // The list in others holds only the names the caller knows, so the disk is asked too. A dangling
  // link does not count as existing, hence the second test.
  const QFileInfo target(plan.newPath);
  if (target.exists() || target.isSymLink())
    return refuse(QStringLiteral("指定した名前のﾌｧｲﾙまたはﾌｫﾙﾀﾞが既に存在します。別の名前を指定してください。"));
  plan.newText = name;
  return plan;
}

// An empty string means success. The paths must come from a plan that was not cancelled, as a name
// refused early leaves them unset.
QString RenameOnDisk(const RenamePlan& plan, bool isFolder, const QString& oldText) {
  if (QDir().rename(plan.oldPath, plan.newPath)) return {};
  const QString head = oldText + (isFolder ? QStringLiteral("のﾌｫﾙﾀﾞ名を変更できません。") : QStringLiteral("の名前を変更できません。"));
  return head + kCR + kCR + QStringLiteral("名前の変更が拒否されました。ｱｸｾｽ権やﾌｧｲﾙの使用状況を確認してください。");
}

QString BadNameMessage(const QString& name) { return name + kCR + QStringLiteral("このﾌｧｲﾙ名は無効です。"); }

QString NotFoundMessage(const QString& name) {
  return name + kCR + QStringLiteral("このﾌｧｲﾙが見つかりません。") + kCR + kCR +
         QStringLiteral("ﾊﾟｽとﾌｧｲﾙ名を確認してください。");
}

QString OverwriteQuestion(const QString& full) {
  return full + kCR + QStringLiteral("このﾌｧｲﾙはすでに存在します。") + kCR + kCR + QStringLiteral("上書きしますか？");
}

QString FolderNameMessage(const QString& full) {
  return full + kCR + QStringLiteral("同じ名前のﾌｫﾙﾀﾞがあります。") + kCR + kCR +
         QStringLiteral("別のﾌｧｲﾙ名を指定してください。");
}

QString FolderAccessQuestion(const QString& path) {
  return JoinPath(path, QString()) + QStringLiteral(" にｱｸｾｽできません。") + kCR + kCR +
         QStringLiteral("ﾃﾞﾊﾞｲｽの準備ができていません。");
}

// The order of the tests decides the meaning: a container first, then forbidden characters, then
// patterns and paths, and last a file name. An empty name with no container returns the result
// with its action untouched.
ChoiceResult DecideFileChoice(const ChoiceInput& in) {
  ChoiceResult r;
  QString name = in.name.trimmed();
  r.nameBox = name;
  // A container chosen in the list, or named in the name box.
  if (!in.containerTargets.isEmpty() || in.selected >= 0) {
    if (in.selected >= 0 && in.selected < in.containerTargets.size()) {
      r.action = ChoiceAction::OpenFolder;
      r.folder = in.containerTargets[in.selected];
      return r;
    }
    // Runs before the character tests, so a listed folder can be opened by its name even if that
    // name holds characters refused for files.
    for (int i = 0; i < in.containerTexts.size() && i < in.containerTargets.size(); ++i) {
      if (in.containerTexts[i].toUpper() == name.toUpper() && !name.isEmpty()) {
        r.action = ChoiceAction::OpenFolder;
        r.folder = in.containerTargets[i];
        return r;
      }
    }
  }
  if (name.isEmpty()) return r;
  auto refuse = [&](const QString& message) {
    r.action = ChoiceAction::Refuse;
    r.message = message;
    return r;
  };
  if (FileNameCharsBad(name)) return refuse(BadNameMessage(name));

  const QString here = FolderOfKey(in.nowDir, in.places);
  QString folder = here;
  QString file = name;
  // A full stop alone also leads in here, so "plan.hgn" passes through unchanged to the file tests
  // below.
  if (FileNameCharsPath(name)) {
    // Two full stops are refused anywhere in the name, so "a..b" fails just as "../a" does.
    if (name.contains(QStringLiteral("//")) || name.contains(QStringLiteral(".."))) return refuse(BadNameMessage(name));
    if (!name.contains(QLatin1Char('/'))) {
      // No folder part: a pattern filters the list; else a plain name with
      // a full stop.
      if (name.contains(QLatin1Char('*'))) {
        r.action = ChoiceAction::Filter;
        r.pattern = name;
        return r;
      }
    } else {
      // A relative path is taken from the folder shown.
      if (!name.startsWith(QLatin1Char('/'))) name = JoinPath(here, name);
      if (name == QStringLiteral("/")) {
        r.action = ChoiceAction::OpenFolder;
        r.folder = name;
        r.nameBox = name;
        return r;
      }
      QString f, a;
      PathSplit(name, f, a);
      if (!IsDir(f)) return refuse(NotFoundMessage(name));
      // When the last part is itself a folder it joins the folder part: "/a/b" becomes "/a/b/"
      // with no name left, and the folder is opened.
      if (!a.isEmpty() && !a.contains(QLatin1Char('*')) && IsDir(f + a)) {
        f = f + a + QLatin1Char('/');
        a.clear();
      }
      const QString fo = WithoutTrailingSlash(f);
      if (a.isEmpty()) {
        r.action = ChoiceAction::OpenFolder;
        r.folder = fo;
        r.nameBox = fo;
        return r;
      }
      if (a.contains(QLatin1Char('*'))) {
        r.action = ChoiceAction::Filter;
        r.folder = fo;
        r.pattern = a;
        r.nameBox = a;
        return r;
      }
      // The result names the folder even when a file is meant, and the name box keeps only the
      // file part of the typed path.
      r.folder = fo;
      r.nameBox = a;
      folder = fo;
      file = a;
    }
  }
  // Any full stop counts as an extension: with ".hgn" given, "plan" becomes "plan.hgn" but
  // "plan.v2" stays as it is.
  if (!file.contains(QLatin1Char('.'))) file += in.extension;
  const QString full = JoinPath(WithoutTrailingSlash(folder), file);
  const QFileInfo info(full);
  if (in.saveMode) {
    // Comes before the overwrite question, because a folder exists too and would otherwise be
    // offered for overwriting.
    if (info.isDir()) return refuse(FolderNameMessage(full));
    if (info.exists() || info.isSymLink()) {
      r.action = ChoiceAction::AskOverwrite;
      r.message = OverwriteQuestion(full);
      // The question carries the full name and title, so the choice can go on after a yes without
      // being decided again.
      r.fullName = full;
      r.title = file;
      return r;
    }
  } else if (!info.isFile()) {
    return refuse(NotFoundMessage(full));
  }
  r.action = ChoiceAction::Accept;
  r.fullName = full;
  r.title = file;
  return r;
}

}  // namespace hgn::filedlg
