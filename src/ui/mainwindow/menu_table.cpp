#include "ui/mainwindow/menu_table.h"

#include <algorithm>
#include <initializer_list>

namespace hgn {

namespace {

struct MenuInfo {
  const char* Table;
  const char* Caption;
  int16_t Rows;
  // The letters of rows 0, 1, ... ('\0': the row has none).
  const char* Letters;
};

// UTF-8 captions of the bar's boxes.
const MenuInfo kMenus[] = {
    {"System", "", 6, "RMSNXC"},
    {"File", "ﾌｧｲﾙ(&F)", 13, "NORVEPU"},
    {"Edit", "編集(&E)", 8, "URTCPKDA"},
    {"Disp", "表示(&V)", 9, "PWXSECRHT"},
    {"Option", "書式(&O)", 8, "LPF\x01" "CRBS"},
    {"TransForm", "変形(&I)", 9, "EPDHIAMRZ"},
    {"Window", "ｳｨﾝﾄﾞｳ(&W)", 12, "HVCA"},
    {"Help", "ﾍﾙﾌﾟ(&H)", 4, "CTOA"},
};

const MenuInfo* Info(int16_t menu) {
  if (menu < 0 || menu > 7) return nullptr;
  return &kMenus[menu];
}

bool In(int16_t v, std::initializer_list<int16_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

MenuCommand Doc(const char* name, int16_t arg = 0, const char* query = "") {
  return MenuCommand{CmdTarget::Doc, QString::fromLatin1(name), arg, QString::fromLatin1(query)};
}
MenuCommand Main(const char* name, int16_t arg = 0) {
  return MenuCommand{CmdTarget::Main, QString::fromLatin1(name), arg, QString()};
}

}  // namespace

QString MenuTableName(int16_t menu) {
  const MenuInfo* m = Info(menu);
  return m != nullptr ? QString::fromLatin1(m->Table) : QString();
}

QString MenuBoxCaption(int16_t menu) {
  const MenuInfo* m = Info(menu);
  return m != nullptr ? QString::fromUtf8(m->Caption) : QString();
}

int16_t MenuTableRows(int16_t menu) {
  const MenuInfo* m = Info(menu);
  return m != nullptr ? m->Rows : 0;
}

int16_t RecentFileCount(const std::array<QString, 4>& mru) {
  int16_t k = 0;
  while (k < 4 && !mru[static_cast<size_t>(k)].isEmpty()) ++k;
  return k;
}

int16_t WindowLastRow(int16_t docCount) {
  if (docCount <= 0) return 3;
  return docCount <= 8 ? static_cast<int16_t>(docCount + 3) : int16_t{11};
}

bool SeparatorBefore(int16_t menu, int16_t row, int16_t lastRow) {
  switch (menu) {
    case 0:
      return row == 5;
    case kMenuFile:
      return In(row, {3, 5, 6, 8}) || (row == lastRow && lastRow != 8);
    case kMenuEdit:
      return row == 2;
    case kMenuDisp:
      return In(row, {3, 5});
    case kMenuOption:
      return In(row, {2, 3, 6});
    case kMenuTransForm:
      return In(row, {3, 6});
    case kMenuWindow:
      return row == 4;
    case kMenuHelp:
      return row == 3;
    default:
      return false;
  }
}

std::optional<MenuCommand> MenuCommandOf(int16_t menu, int16_t item, int16_t docCount) {
  switch (menu) {
    case kMenuFile:
      switch (item) {
        case 0: return Main("NewDocWindow");
        case 1: return Main("OpenProject");
        case 2: return Main("CloseActiveWindow");
        case 3: return Doc("OverWrite");
        case 4: return Doc("SaveNameFile");
        case 5: return Doc("ExportSet");
        case 6: return Doc("Insatu");
        case 7: return Doc("PrinterSet");
        case 8: case 9: case 10: case 11: return Main("RecentFileOpen", static_cast<int16_t>(item - 8));
        case 12: return Main("Unload");
        default: return std::nullopt;
      }
    case kMenuEdit: {
      static const char* const names[] = {"BackObj", "RepSet",       "FcsObjCut", "FcsObjCopy",
                                          "CpyPaste", "SpecialPaste", "FcsDel",    "FcsAll"};
      if (item < 0 || item > 7) return std::nullopt;
      return Doc(names[item]);
    }
    case kMenuDisp:
      switch (item) {
        case 0: case 1: case 2: return Main("PanelShow", item);
        case 3: case 4: return Main("PaletteToggle", item);
        case 5: return Doc("ContaSet");
        case 6: return Doc("MSLineSet");
        case 7: return Doc("Sh_Tm");
        case 8: return Doc("Sh_SameTm");
        default: return std::nullopt;
      }
    case kMenuOption:
      switch (item) {
        case 0: case 1: return Doc("FcsColor", item);
        case 2: return Doc("PageSelect", 2);
        case 3: case 4: case 5: return Doc("NewAlgSet", static_cast<int16_t>(item - 3), "AlignCheck");
        case 6: return Doc("MoveLB", 0);
        case 7: return Doc("MoveLB", 1);
        default: return std::nullopt;
      }
    case kMenuTransForm: {
      static const char* const names[] = {"CrossCut", "PathRegist", "PathDel", "PlaneCut", "SolidRegist", "SolidDel"};
      if (item >= 0 && item <= 5) return Doc(names[item]);
      if (item >= 6 && item <= 8) return Doc("FcsArrange", static_cast<int16_t>(item - 5));
      return std::nullopt;
    }
    case kMenuWindow:
      if (item >= 0 && item <= 3) return Main("Arrange", item);
      if (item == 11 && docCount > 8) return Main("WindowList");
      if (item >= 4 && item <= 11) return Main("DocActivate", static_cast<int16_t>(item - 3));
      return std::nullopt;
    case kMenuHelp: {
      static const char* const names[] = {"HelpContents", "WhatsThisMode", "SupportHelp", "VersionBox"};
      if (item < 0 || item > 3) return std::nullopt;
      return Main(names[item]);
    }
    default:
      return std::nullopt;
  }
}

std::optional<int16_t> MnemonicRow(int16_t menu, QChar letter, const std::array<QString, 4>& mru, int16_t docCount) {
  const MenuInfo* m = Info(menu == -1 ? int16_t{0} : menu);
  if (m == nullptr) return std::nullopt;
  const char c = static_cast<char>(letter.toUpper().toLatin1());
  if (c < 'A' || c > 'Z') return std::nullopt;
  for (int16_t r = 0; m->Letters[r] != '\0'; ++r)
    if (m->Letters[r] == c) return r;
  if (menu == kMenuFile && c == 'X') {
    int16_t filled = 0;
    for (const QString& name : mru)
      if (!name.isEmpty()) ++filled;
    return static_cast<int16_t>(8 + filled);
  }
  if (menu == kMenuWindow && c == 'M' && docCount > 8) return int16_t{11};
  return std::nullopt;
}

std::optional<int16_t> DigitRow(int16_t menu, int digit, const std::array<QString, 4>& mru, int16_t docCount) {
  if (digit < 1 || digit > 8) return std::nullopt;
  const int d = digit - 1;
  if (menu == kMenuFile && d <= 3 && !mru[static_cast<size_t>(d)].isEmpty()) return static_cast<int16_t>(8 + d);
  if (menu == kMenuWindow && d < docCount) return static_cast<int16_t>(d + 4);
  return std::nullopt;
}

std::optional<MenuCmdId> CtrlAcceleratorCommand(QChar letter) {
  struct Accel {
    char Letter;
    MenuCmdId Cmd;
  };
  static const Accel table[] = {
      {'N', {1, 0}}, {'O', {1, 1}}, {'S', {1, 3}}, {'P', {1, 5}}, {'Z', {2, 0}}, {'Y', {2, 1}},
      {'X', {2, 2}}, {'C', {2, 3}}, {'V', {2, 4}}, {'A', {2, 7}}, {'J', {4, 6}}, {'K', {4, 7}},
      {'E', {5, 0}}, {'U', {5, 1}}, {'D', {5, 2}}, {'L', {5, 3}}, {'M', {5, 4}}, {'G', {5, 5}},
  };
  const char c = static_cast<char>(letter.toUpper().toLatin1());
  for (const Accel& a : table)
    if (a.Letter == c) return a.Cmd;
  return std::nullopt;
}

void MRUDel(std::array<QString, 4>& list, const QString& name) {
  for (size_t j = 0; j < list.size(); ++j) {
    if (list[j] != name) continue;
    for (size_t i = j; i + 1 < list.size(); ++i) list[i] = list[i + 1];
    list.back().clear();
    return;
  }
}

}  // namespace hgn
