// The file dialog's logic on a temporary folder tree: what a typed name
// leads to in open and save mode, the listing order of both views, the new
// folder's name, the checks of a rename and the texts of the details view.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/file_choice.h"

namespace hgn::filedlg {
namespace {

const QChar CR = QLatin1Char('\r');

void Touch(const QString& path, int bytes = 0) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(QByteArray(bytes, 'x'));
}

// <tmp>/data: plan.hgn, Zeta.hgn, alpha.HGN, note.txt, .hidden.hgn and the
// folders sub, Beta, folder.hgn and .cache; <tmp>/desk (the desktop) with
// the folder inner and the file d.hgn; <tmp>/docs (the documents).
class FileTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path();
    QDir d(root_);
    for (const char* f : {"data", "data/sub", "data/Beta", "data/folder.hgn", "data/.cache", "desk", "desk/inner", "docs"})
      ASSERT_TRUE(d.mkpath(QString::fromLatin1(f)));
    for (const char* f : {"data/plan.hgn", "data/Zeta.hgn", "data/alpha.HGN", "data/note.txt", "data/.hidden.hgn",
                          "desk/d.hgn"})
      Touch(P(f));
    places_.desktop = P("desk");
    places_.documents = P("docs");
    places_.documentsName = QStringLiteral("ﾏｲ ﾄﾞｷｭﾒﾝﾄ");
    places_.home = root_;
  }
  QString P(const char* rel) const { return root_ + QLatin1Char('/') + QString::fromUtf8(rel); }

  ChoiceResult Decide(const QString& name, bool save, const QString& nowDir = {}, const QString& ext = ".hgn") {
    ChoiceInput in;
    in.name = name;
    in.nowDir = nowDir.isEmpty() ? P("data") : nowDir;
    in.saveMode = save;
    in.extension = ext;
    in.places = places_;
    return DecideFileChoice(in);
  }

  QTemporaryDir tmp_;
  QString root_;
  Places places_;
};

// One row for each case of the decision as the original describes it, and
// its POSIX counterpart: "/" separates, a leading "/" is absolute, a
// relative path is joined to the folder shown, "\" and ":" are refused as
// bad characters, drives become the root folder.
TEST_F(FileTree, DecisionTableOnPosixPaths) {
  const QString data = P("data");
  struct Row {
    const char* original;  // the original's typed name and outcome
    QString typed;         // what is typed here
    bool save;
    ChoiceAction action;
    QString folder;   // opened first / opened
    QString full;     // accepted or asked-about full name
    QString title;
    QString message;  // a refusal's text
    QString nameBox;
  };
  const auto M1 = [](const QString& n) { return n + CR + QStringLiteral("このﾌｧｲﾙ名は無効です。"); };
  const auto M3 = [](const QString& n) {
    return n + CR + QStringLiteral("このﾌｧｲﾙが見つかりません。") + CR + CR + QStringLiteral("ﾊﾟｽとﾌｧｲﾙ名を確認してください。");
  };
  const auto M5 = [](const QString& n) {
    return n + CR + QStringLiteral("このﾌｧｲﾙはすでに存在します。") + CR + CR + QStringLiteral("上書きしますか？");
  };
  const Row rows[] = {
      {"'' and '   ': nothing", "   ", true, ChoiceAction::Nothing, {}, {}, {}, {}, ""},
      {"'*.txt' filters the list", "*.txt", false, ChoiceAction::Filter, {}, {}, {}, {}, "*.txt"},
      {"'c:\\data\\*.txt' opens c:\\data and filters", data + "/*.txt", false, ChoiceAction::Filter, data, {}, {}, {}, "*.txt"},
      {"'plan' (save) gives c:\\data\\plan.hgn", "fresh", true, ChoiceAction::Accept, {}, data + "/fresh.hgn", "fresh.hgn", {}, "fresh"},
      {"'plan.old' keeps its name", "plan.old", true, ChoiceAction::Accept, {}, data + "/plan.old", "plan.old", {}, "plan.old"},
      {"'a\\\\b' M1: a doubled separator", "a//b", true, ChoiceAction::Refuse, {}, {}, {}, M1("a//b"), "a//b"},
      {"'..\\plan' M1", "../plan", true, ChoiceAction::Refuse, {}, {}, {}, M1("../plan"), "../plan"},
      {"'1:\\plan' M1: here ':' is a bad character", "1:/plan", true, ChoiceAction::Refuse, {}, {}, {}, M1("1:/plan"), "1:/plan"},
      {"'c:plan' M1", "c:plan", true, ChoiceAction::Refuse, {}, {}, {}, M1("c:plan"), "c:plan"},
      {"'c:\\a:b' M1", "/a:b", true, ChoiceAction::Refuse, {}, {}, {}, M1("/a:b"), "/a:b"},
      {"'plan?' M1", "plan?", true, ChoiceAction::Refuse, {}, {}, {}, M1("plan?"), "plan?"},
      {"(none) 'a\\b': a backslash is refused", "a\\b", true, ChoiceAction::Refuse, {}, {}, {}, M1("a\\b"), "a\\b"},
      {"'c:' and 'c:\\' open drive C: '/' opens the root", "/", false, ChoiceAction::OpenFolder, "/", {}, {}, {}, "/"},
      {"'q:' M2 (no such drive): no drives, ':' refused", "q:", false, ChoiceAction::Refuse, {}, {}, {}, M1("q:"), "q:"},
      {"'q:\\plan' M3", "/nosuchroot/plan", true, ChoiceAction::Refuse, {}, {}, {}, M3("/nosuchroot/plan"), "/nosuchroot/plan"},
      {"'\\data\\plan' on the current drive: '/...' is absolute", data + "/fresh", true, ChoiceAction::Accept, data,
       data + "/fresh.hgn", "fresh.hgn", {}, "fresh"},
      {"'c:\\data\\' opens c:\\data, 'c:\\data' in the box", data + "/", false, ChoiceAction::OpenFolder, data, {}, {}, {}, data},
      {"'c:\\data\\sub' opens the folder sub", data + "/sub", true, ChoiceAction::OpenFolder, data + "/sub", {}, {}, {},
       data + "/sub"},
      {"'c:\\nosuch\\plan' M3 with the name", data + "/nosuch/plan", true, ChoiceAction::Refuse, {}, {}, {},
       M3(data + "/nosuch/plan"), data + "/nosuch/plan"},
      {"open mode, no such file: M3 with '.hgn' added", "missing", false, ChoiceAction::Refuse, {}, {}, {},
       M3(data + "/missing.hgn"), "missing"},
      {"open mode, an existing file is chosen", "plan", false, ChoiceAction::Accept, {}, data + "/plan.hgn", "plan.hgn", {}, "plan"},
      {"save over an existing file asks M5", "plan", true, ChoiceAction::AskOverwrite, {}, data + "/plan.hgn", "plan.hgn",
       M5(data + "/plan.hgn"), "plan"},
      {"(none) a hidden file is asked about too", ".hidden.hgn", true, ChoiceAction::AskOverwrite, {},
       data + "/.hidden.hgn", ".hidden.hgn", M5(data + "/.hidden.hgn"), ".hidden.hgn"},
      {"(none) a name that is a folder is refused", "folder", true, ChoiceAction::Refuse, {}, {}, {},
       FolderNameMessage(data + "/folder.hgn"), "folder"},
      {"(none) 'sub\\plan' is taken in the folder shown", "sub/plan", true, ChoiceAction::Accept, data + "/sub",
       data + "/sub/plan.hgn", "plan.hgn", {}, "plan"},
      {"(none) names are case-sensitive: 'alpha' is not alpha.HGN", "alpha", false, ChoiceAction::Refuse, {}, {}, {},
       M3(data + "/alpha.hgn"), "alpha"},
  };
  for (const Row& r : rows) {
    const ChoiceResult got = Decide(r.typed, r.save);
    SCOPED_TRACE(r.original);
    EXPECT_EQ(got.action, r.action);
    EXPECT_EQ(got.folder, r.folder);
    EXPECT_EQ(got.fullName, r.full);
    EXPECT_EQ(got.title, r.title);
    EXPECT_EQ(got.message, r.message);
    EXPECT_EQ(got.nameBox, r.nameBox);
  }
}

TEST_F(FileTree, ContainersAndThePseudoFolders) {
  ChoiceInput in;
  in.nowDir = P("data");
  in.places = places_;
  in.extension = QStringLiteral(".hgn");
  in.containerTexts = {QStringLiteral("Beta"), QStringLiteral("sub")};
  in.containerTargets = {P("data/Beta"), P("data/sub")};
  // A selected folder opens whatever the name box holds.
  in.name = QStringLiteral("plan");
  in.selected = 1;
  ChoiceResult r = DecideFileChoice(in);
  EXPECT_EQ(r.action, ChoiceAction::OpenFolder);
  EXPECT_EQ(r.folder, P("data/sub"));
  // A folder's display name in any case opens it.
  in.selected = -1;
  in.name = QStringLiteral(" bETA ");
  r = DecideFileChoice(in);
  EXPECT_EQ(r.action, ChoiceAction::OpenFolder);
  EXPECT_EQ(r.folder, P("data/Beta"));

  // A plain name goes into the folder behind the key shown: the desktop,
  // the documents, and for the computer the documents folder.
  struct Key {
    QString key, folder;
  };
  for (const Key& k : {Key{kDesktopKey, P("desk")}, Key{kDocumentsKey, P("docs")}, Key{kComputerKey, P("docs")}}) {
    r = Decide(QStringLiteral("x"), true, k.key);
    EXPECT_EQ(r.action, ChoiceAction::Accept) << k.key.toStdString();
    EXPECT_EQ(r.fullName, k.folder + QStringLiteral("/x.hgn")) << k.key.toStdString();
  }
  // Without a documents folder the computer's names go home.
  Places noDocs = places_;
  noDocs.documents.clear();
  noDocs.documentsName.clear();
  EXPECT_EQ(FolderOfKey(kComputerKey, noDocs), root_);

  // The export completes a name with its own kind's extension.
  r = Decide(QStringLiteral("layer1"), true, {}, QStringLiteral(".emf"));
  EXPECT_EQ(r.fullName, P("data/layer1.emf"));
  EXPECT_EQ(r.title, QStringLiteral("layer1.emf"));
}

TEST(FileNames, CharactersSplitsKindsAndShortNames) {
  for (const char* bad : {"a>b", "a<b", "a?", "a\"b", "a|b", "a;b", "a\\b", "c:"})
    EXPECT_TRUE(FileNameCharsBad(QString::fromUtf8(bad))) << bad;
  for (const char* ok : {"plan", "a/b", "*.hgn", "図面 1.hgn"}) EXPECT_FALSE(FileNameCharsBad(QString::fromUtf8(ok))) << ok;
  EXPECT_TRUE(FileNameCharsPath(QStringLiteral("a/b")));
  EXPECT_TRUE(FileNameCharsPath(QStringLiteral("*")));
  EXPECT_TRUE(FileNameCharsPath(QStringLiteral("a.b")));
  EXPECT_FALSE(FileNameCharsPath(QStringLiteral("plan")));
  QString f, n;
  PathSplit(QStringLiteral("/a/b/c.hgn"), f, n);
  EXPECT_EQ(f, QStringLiteral("/a/b/"));
  EXPECT_EQ(n, QStringLiteral("c.hgn"));
  PathSplit(QStringLiteral("plan"), f, n);
  EXPECT_EQ(f, QString());
  EXPECT_EQ(n, QStringLiteral("plan"));

  EXPECT_EQ(ShortFileNameSet(QStringLiteral("Plan.HGN")), QStringLiteral("Plan"));
  EXPECT_EQ(ShortFileNameSet(QStringLiteral(".hgn")), QStringLiteral(".hgn"));
  EXPECT_EQ(ShortFileNameSet(QStringLiteral("a.emf")), QStringLiteral("a.emf"));

  const QString project = QStringLiteral("Hikagenomicsファイル (*.hgn)|*.hgn|すべてのファイル (*.*)|*.*");
  auto kinds = FilterPairs(project);
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[1].description, QStringLiteral("すべてのファイル (*.*)"));
  EXPECT_EQ(kinds[1].pattern, QStringLiteral("*.*"));
  EXPECT_EQ(FilterPairs(project + QStringLiteral("|")).size(), 2u);                // a final "|" is allowed
  EXPECT_EQ(FilterPairs(project + QStringLiteral("|last kind")).size(), 2u);      // a kind without a pattern is dropped
  EXPECT_EQ(DefaultExtension(kinds, 0), QStringLiteral(".hgn"));
  EXPECT_EQ(DefaultExtension(kinds, 1), QStringLiteral(".hgn"));  // all files: the project's extension
  EXPECT_EQ(DefaultExtension(FilterPairs(QStringLiteral("拡張メタファイル (*.emf)|*.emf")), 0), QStringLiteral(".emf"));
}

TEST(FileNames, DetailsTexts) {
  struct K {
    qint64 bytes;
    const char* text;
  };
  for (const K& k : {K{0, "1KB"}, K{1536, "2KB"}, K{1500000, "1,465KB"}, K{511, "1KB"}, K{1023 * 1024 * 1024LL, "1,047,552KB"}})
    EXPECT_EQ(KilobyteText(k.bytes), QString::fromUtf8(k.text)) << k.bytes;
  struct S {
    double bytes;
    const char* text;
  };
  const double GB = 1024.0 * 1024.0 * 1024.0;
  for (const S& s : {S{512, "512 ﾊﾞｲﾄ"}, S{1023, "1023 ﾊﾞｲﾄ"}, S{1024, "1KB"}, S{12.4 * 1024, "12KB"},
                     S{3 * 1024 * 1024.0, "3MB"}, S{1.5 * GB, "1.5GB"}, S{1024 * GB, "1,024GB"}, S{2 * GB, "2GB"}})
    EXPECT_EQ(FileSizeText(s.bytes), QString::fromUtf8(s.text)) << s.bytes;
  EXPECT_EQ(DateText(QDateTime(QDate(2007, 3, 9), QTime(8, 5))), QStringLiteral("07/03/09 08:05"));
}

TEST_F(FileTree, ListingOrderOfTheViews) {
  // A folder: its folders, then its files, each in name order with letter
  // case aside; hidden ones are not listed; the pattern ignores case.
  Listing l = ListFolder(P("data"), QStringLiteral("*.hgn"), places_);
  ASSERT_TRUE(l.ok);
  QStringList texts;
  for (const Entry& e : l.entries) texts << e.text;
  EXPECT_EQ(texts, (QStringList{"Beta", "folder.hgn", "sub", "alpha", "plan", "Zeta"}));
  EXPECT_EQ(l.files, (QStringList{"alpha.HGN", "plan.hgn", "Zeta.hgn"}));
  EXPECT_EQ(l.entries[0].tag, -1);
  EXPECT_EQ(l.entries[3].tag, 0);  // a file's tag is its place in the file list
  EXPECT_EQ(l.entries[5].tag, 2);
  EXPECT_EQ(l.entries[4].target, P("data"));  // a file's target is its folder
  EXPECT_EQ(l.entries[2].target, P("data/sub"));
  // All files, the ones without a full stop included.
  Touch(P("data/README"));
  l = ListFolder(P("data"), QStringLiteral("*.*"), places_);
  EXPECT_EQ(l.files, (QStringList{"alpha.HGN", "note.txt", "plan.hgn", "README", "Zeta.hgn"}));

  // Japanese names stand as a sorted list box of a Japanese desktop keeps
  // them: Latin letters, kana, kanji in JIS order (建 before 平, though its
  // code is the higher); folders and files alike; names equal but for case
  // as they stand.
  QDir(P("data")).mkpath(QStringLiteral("ﾌｫﾙﾀﾞ"));
  QDir(P("data")).mkpath(QStringLiteral("計画"));
  for (const char* f : {"data/平面.hgn", "data/建物.hgn", "data/ｱ.hgn", "data/あい.hgn", "data/Plan.hgn"})
    Touch(P(f));
  l = ListFolder(P("data"), QStringLiteral("*.hgn"), places_);
  EXPECT_EQ(l.files,
            (QStringList{"alpha.HGN", "Plan.hgn", "plan.hgn", "Zeta.hgn", "ｱ.hgn", "あい.hgn", "建物.hgn", "平面.hgn"}));
  texts.clear();
  for (const Entry& e : l.entries)
    if (e.kind != EntryKind::File) texts << e.text;
  EXPECT_EQ(texts, (QStringList{"Beta", "folder.hgn", "sub", "ﾌｫﾙﾀﾞ", "計画"}));

  // The desktop: the documents, the computer, its folders, its files.
  l = ListFolder(kDesktopKey, QStringLiteral("*.hgn"), places_);
  texts.clear();
  for (const Entry& e : l.entries) texts << e.text;
  EXPECT_EQ(texts, (QStringList{"ﾏｲ ﾄﾞｷｭﾒﾝﾄ", "ﾏｲ ｺﾝﾋﾟｭｰﾀ", "inner", "d"}));
  EXPECT_EQ(l.entries[0].target, kDocumentsKey);
  EXPECT_EQ(l.entries[1].target, kComputerKey);
  Places noDocs = places_;
  noDocs.documentsName.clear();
  EXPECT_EQ(ListFolder(kDesktopKey, QStringLiteral("*.hgn"), noDocs).entries[0].kind, EntryKind::Computer);

  // The computer: the root and the home folder stand for the drives.
  l = ListFolder(kComputerKey, QStringLiteral("*.hgn"), places_);
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[0].target, QStringLiteral("/"));
  EXPECT_EQ(l.entries[1].target, root_);
  EXPECT_GT(l.entries[0].total, 0);

  EXPECT_FALSE(ListFolder(P("nosuch"), QStringLiteral("*"), places_).ok);
}

TEST_F(FileTree, NewFolderNameCountsTheListedNewFolders) {
  const QString d = P("data/sub");
  const QString base = QStringLiteral("新しいﾌｫﾙﾀﾞ");
  struct Case {
    const char* why;
    QStringList listed;  // the folders of the listing, also made on disk
    QStringList files;   // files on disk
    QString name;
  };
  const Case cases[] = {
      {"none listed", {QStringLiteral("Beta")}, {}, base},
      {"one", {base}, {}, base + QStringLiteral("(2)")},
      {"two", {base, base + QStringLiteral("(2)")}, {}, base + QStringLiteral("(3)")},
      // Counted by the beginning of the name, not filling gaps.
      {"a name that begins so counts", {base + QStringLiteral("案")}, {}, base + QStringLiteral("(2)")},
      {"a gap is not filled", {base, base + QStringLiteral("(5)")}, {}, base + QStringLiteral("(3)")},
      // A name already on disk steps on: a file is no listed folder.
      {"a file of the name", {}, {base}, base + QStringLiteral("(2)")},
      {"(2) without the first", {base + QStringLiteral("(2)")}, {}, base + QStringLiteral("(3)")},
  };
  for (const Case& c : cases) {
    QTemporaryDir tmp;
    for (const QString& f : c.listed) ASSERT_TRUE(QDir(tmp.path()).mkdir(f));
    for (const QString& f : c.files) Touch(tmp.path() + QLatin1Char('/') + f);
    EXPECT_EQ(NewFolderName(tmp.path(), c.listed), c.name) << c.why;
  }
  EXPECT_EQ(NewFolderName(d, {}), base);
}

TEST_F(FileTree, RenameChecks) {
  const QString d = P("data");
  const QString fileHead = QStringLiteral("planの名前を変更できません。") + CR + CR;
  const QString folderHead = QStringLiteral("subのﾌｫﾙﾀﾞ名を変更できません。") + CR + CR;
  // Unchanged, blank or only spaces added: cancelled without a message.
  for (const char* typed : {"plan", "", "  plan  "}) {
    const RenamePlan p = PlanRename(d, false, QStringLiteral("plan"), QStringLiteral("plan.hgn"), QString::fromUtf8(typed), {});
    EXPECT_TRUE(p.cancel) << typed;
    EXPECT_TRUE(p.message.isEmpty()) << typed;
  }
  // Refused: separators, "..", characters the system or the project format
  // cannot hold, the name of another entry of the same kind, anything on disk.
  struct Refusal {
    bool folder;
    const char* typed;
    QStringList others;
    QString startsWith;
  };
  const Refusal refusals[] = {
      {false, "a/b", {}, fileHead + QStringLiteral("次の文字")},
      {false, "..", {}, fileHead + QStringLiteral("次の文字")},
      {false, "a..b", {}, fileHead + QStringLiteral("次の文字")},
      {false, "a\\b", {}, fileHead + QStringLiteral("次の文字")},
      {false, "a:b", {}, fileHead + QStringLiteral("次の文字")},
      {false, "\xF0\x9F\x98\x80", {}, fileHead + QStringLiteral("次の文字")},  // no CP932 form
      {false, "Zeta", {"Zeta", "alpha"}, fileHead + QStringLiteral("指定したファイル名は既に存在します。別の名前を指定してください。")},
      {true, "Beta", {"Beta"}, folderHead + QStringLiteral("指定したﾌｫﾙﾀﾞ名は既に存在します。別の名前を指定してください。")},
      // folder.hgn is a folder: a name held on disk by an entry of the other kind.
      {false, "folder", {}, fileHead + QStringLiteral("指定した名前のﾌｧｲﾙまたはﾌｫﾙﾀﾞが既に存在します。")},
  };
  for (const Refusal& r : refusals) {
    const bool isFolder = r.folder;
    const RenamePlan p = PlanRename(d, isFolder, isFolder ? QStringLiteral("sub") : QStringLiteral("plan"),
                                    isFolder ? QString() : QStringLiteral("plan.hgn"), QString::fromUtf8(r.typed), r.others);
    EXPECT_TRUE(p.cancel) << r.typed;
    EXPECT_TRUE(p.message.startsWith(r.startsWith)) << r.typed << " " << p.message.toStdString();
  }
  // The hidden ending comes back, unless it was typed.
  RenamePlan p = PlanRename(d, false, QStringLiteral("plan"), QStringLiteral("plan.hgn"), QStringLiteral("b"), {});
  EXPECT_EQ(p.newPath, d + QStringLiteral("/b.hgn"));
  EXPECT_EQ(p.newText, QStringLiteral("b"));
  // Typed with the ending, the ending comes back all the same; the entry
  // shows what was typed.
  p = PlanRename(d, false, QStringLiteral("plan"), QStringLiteral("plan.hgn"), QStringLiteral("b.hgn"), {});
  EXPECT_EQ(p.newPath, d + QStringLiteral("/b.hgn.hgn"));
  EXPECT_EQ(p.newText, QStringLiteral("b.hgn"));
  p = PlanRename(d, false, QStringLiteral("plan"), QStringLiteral("plan.hgn"), QStringLiteral(" b "), {});
  EXPECT_EQ(p.newText, QStringLiteral("b"));
  EXPECT_TRUE(RenameOnDisk(p, false, QStringLiteral("plan")).isEmpty());
  EXPECT_TRUE(QFile::exists(d + QStringLiteral("/b.hgn")));
  EXPECT_FALSE(QFile::exists(d + QStringLiteral("/plan.hgn")));
  // A folder renamed on disk; a rename the system refuses keeps the old name.
  p = PlanRename(d, true, QStringLiteral("sub"), QString(), QStringLiteral("sub2"), {QStringLiteral("Beta")});
  ASSERT_FALSE(p.cancel);
  EXPECT_TRUE(RenameOnDisk(p, true, QStringLiteral("sub")).isEmpty());
  EXPECT_TRUE(QFileInfo(d + QStringLiteral("/sub2")).isDir());
  p.oldPath = d + QStringLiteral("/gone");
  p.newPath = d + QStringLiteral("/other");
  EXPECT_TRUE(RenameOnDisk(p, true, QStringLiteral("gone")).startsWith(QStringLiteral("goneのﾌｫﾙﾀﾞ名を変更できません。")));
  EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/other")));
}

}  // namespace
}  // namespace hgn::filedlg
