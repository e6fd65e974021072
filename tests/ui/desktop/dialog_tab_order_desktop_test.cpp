// The first focus and the Tab order of the started program's dialogs, keys
// through the X server: each dialog opened as a user opens it, the control
// that has the keys at once, then Tab pressed until the keys come to a
// control they had before; the controls met are those of the dialog's
// layout, in its order. An option group is one stop (its chosen option), and
// a box whose focus arrival chooses its option sends the next round to that
// option. Walked twice: the second opening starts as the first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/version_box.h"
#include "app/window_list.h"
#include "dialogs/arrange_dialogs.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/font_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/style_dialogs.h"
#include "dialogs/zoom_scale_dialogs.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/spool_printer.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class DialogTabOrder : public testing::AnsweringProgram {
 protected:
  // A control as the chain names it: a button or option by its text, a box
  // by its caption label, or by the option on its row ("box of ...").
  static QString NameOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    for (QLabel* l : w->window()->findChildren<QLabel*>())
      if (l->buddy() == w) return l->text();
    const int middle = w->geometry().center().y();
    if (w->parentWidget() != nullptr)
      for (QAbstractButton* b : w->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->geometry().top() <= middle && middle <= b->geometry().bottom() && b->geometry().right() <= w->x())
          return QStringLiteral("box of ") + b->text();
    return QString::fromLatin1(w->metaObject()->className());
  }
  // The control with the keys when the dialog came up, then each one Tab
  // brings them to, up to the first that comes again.
  QStringList Chain(QWidget& d) {
    QStringList names;
    if (!testing::XInput::WaitFor([&d] {
          QWidget* f = QApplication::focusWidget();
          return f != nullptr && d.isAncestorOf(f);
        })) {
      names << QStringLiteral("(no control of the dialog has the keys)");
      return names;
    }
    x.Settle();
    std::vector<QWidget*> seen;
    for (int step = 0; step < 16; ++step) {
      QWidget* f = QApplication::focusWidget();
      if (f == nullptr || !d.isAncestorOf(f)) {
        names << QStringLiteral("(outside the dialog)");
        break;
      }
      names << NameOf(f);
      if (std::find(seen.begin(), seen.end(), f) != seen.end()) break;
      seen.push_back(f);
      x.Key(QStringLiteral("Tab"));
      x.Settle();
    }
    return names;
  }
  // The dialog D opened by `open`, its chain read, closed by its button of
  // that text (Cancel).
  template <class D>
  QStringList ChainOf(const std::function<void()>& open, std::function<QStringList(D&)>* expected = nullptr,
                      const QString& close = QStringLiteral("ｷｬﾝｾﾙ")) {
    QStringList chain;
    bool answered = false;
    WhenActive<D>(
        [&](D& d) {
          if (expected != nullptr) expected_ = (*expected)(d);
          chain = Chain(d);
          for (QPushButton* b : d.template findChildren<QPushButton*>())
            if (b->text() == close && b->isVisible()) {
              x.Click(b);
              return;
            }
          ADD_FAILURE() << "the dialog has no button " << close.toStdString();
        },
        &answered);
    open();
    if (HasFatalFailure()) return chain;
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return answered && testing::ShownOf<D>() == nullptr; }))
        << "the dialog was not answered";
    x.Settle();
    return chain;
  }
  // A row of the layer window clicked, then its page button.
  void PageButtonOf(const QString& caption) {
    ClickRow(1, caption);
    if (HasFatalFailure()) return;
    HGN_WAIT_FOR(Grids().PageButton().isVisible(), "the row shows no page button");
    x.Click(&Grids().PageButton());
  }
  QStringList expected_;
};

// One row a dialog: how it opens, what the layout gives as the order.
struct Row {
  const char* name;
  std::function<QStringList()> chain;     // opens it and reads the chain
  std::function<QStringList()> expected;  // the order of its layout
};

TEST_F(DialogTabOrder, EachDialogStartsAtItsFocusControlAndTabsInTheOrderOfItsLayout) {
  // A line selected and copied (the paste and the transforms), a site with
  // heights (the contour lines), a printer.
  testing::SpoolPrinter printer;
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}}).first;
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                {"Pt(3)_Y", 15000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 2000.0f}, {"Zp(3)", 4000.0f}});
  Shown();
  // Everything selected and copied with the layer current (no direction) or
  // the line current (its direction: the parallel and azimuth boxes and
  // options join in).
  const auto current = [this](int16_t kind, int16_t dms) {
    const int16_t index = Grids().ObjListIndexOf(kind, dms);
    ASSERT_GE(index, 0);
    Grids().ObjListChoose(doc, index);
    x.Settle();
    ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
    x.Settle();
    ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ")));
    x.Settle();
  };
  const auto menu = [this](const char* title, const char* row) {
    return [this, title, row] { ASSERT_TRUE(Menu(QString::fromUtf8(title), QString::fromUtf8(row))); };
  };
  const auto list = [](std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names) l << QString::fromUtf8(n);
    return l;
  };
  // The option dialogs whose user box chooses its option: the chosen option,
  // the box, OK, Cancel, then the box's option (chosen by the box), not the
  // option first chosen, and its box again.
  const auto optionWithBox = [](QRadioButton* chosen, QRadioButton* user) {
    const QString box = QStringLiteral("box of ") + user->text();
    QStringList l{chosen->text(), box, QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"), user->text()};
    if (chosen != user) l << box;
    return l;
  };
  const auto checked = [](auto& d, int options) -> QRadioButton* {
    for (int i = 0; i < options; ++i)
      if (d.OptionButton(i)->isChecked()) return d.OptionButton(i);
    return nullptr;
  };
  std::function<QStringList(ZmFrm&)> zoomOrder = [&](ZmFrm& d) {
    QRadioButton* c = checked(d, 8);
    return c == nullptr ? QStringList{QStringLiteral("(no option chosen)")} : optionWithBox(c, d.OptionButton(7));
  };
  std::function<QStringList(SclFrm&)> scaleOrder = [&](SclFrm& d) {
    QRadioButton* c = checked(d, 7);
    return c == nullptr ? QStringList{QStringLiteral("(no option chosen)")} : optionWithBox(c, d.OptionButton(6));
  };
  std::function<QStringList(CntFrm&)> contourOrder = [&](CntFrm& d) {
    QStringList l = list({"開始(&S)：", "増分(&D)：", "OK", "ｷｬﾝｾﾙ"});
    for (int i = 0; i < 2; ++i)
      if (d.Option(i)->isChecked()) l << d.Option(i)->text();
    l << QStringLiteral("開始(&S)：");
    return l;
  };
  const std::vector<Row> rows = {
      {"line", [&] { return ChainOf<SenFrm>(menu("書式", "線種")); },
       [&] { return list({"ｽﾀｲﾙ(&S)：", "色(&C)：", "太さ(&W)：", "OK", "ｷｬﾝｾﾙ", "ｽﾀｲﾙ(&S)："}); }},
      {"fill",
       [&] { return ChainOf<FilFrm>(menu("書式", "塗りつぶし")); },
       [&] { return list({"ｽﾀｲﾙ(&S)：", "色(&C)：", "ｽﾀｲﾙ(&G)：", "色(&B)：", "OK", "ｷｬﾝｾﾙ", "ｽﾀｲﾙ(&S)："}); }},
      {"font", [&] { return ChainOf<FontFrm>(menu("書式", "ﾌｫﾝﾄ")); },
       [&] {
         return list({"ﾌｫﾝﾄ名(&F)：", "ｻｲｽﾞ(&S)：", "ｽﾀｲﾙ(&Y)：", "色(&C)：", "ｽﾀｲﾙ(&G)：", "色(&B)：",
                      "取り消し線(&K)：", "下線(&U)：", "OK", "ｷｬﾝｾﾙ", "ﾌｫﾝﾄ名(&F)："});
       }},
      {"zoom",
       [&] {
         current(0, 0);
         return ChainOf<ZmFrm>([this] { PageButtonOf(QStringLiteral("Zoom")); }, &zoomOrder);
       },
       [&] { return expected_; }},
      {"scale",
       [&] {
         current(0, 0);
         return ChainOf<SclFrm>([this] { PageButtonOf(QStringLiteral("Scale")); }, &scaleOrder);
       },
       [&] { return expected_; }},
      {"conditional paste",
       [&] {
         current(0, 0);
         return ChainOf<PstFrm>(menu("編集", "条件付き貼り付け"));
       },
       [&] { return list({"水平方向(&H)：", "垂直方向(&V)：", "貼り付け回数(&N)：", "OK", "ｷｬﾝｾﾙ", "水平方向(&H)："}); }},
      {"conditional paste, a line copied current",
       [&] {
         current(2, line);
         return ChainOf<PstFrm>(menu("編集", "条件付き貼り付け"));
       },
       [&] {
         return list({"水平方向(&H)：", "垂直方向(&V)：", "平行方向(&P)：", "方位方向(&A)：", "貼り付け回数(&N)：", "OK",
                      "ｷｬﾝｾﾙ", "水平方向(&H)："});
       }},
      {"move",
       [&] {
         current(0, 0);
         return ChainOf<MoveFrm>(menu("変形", "移動"));
       },
       [&] { return list({"水平方向(&H)：", "垂直方向(&V)：", "OK", "ｷｬﾝｾﾙ", "水平方向(&H)："}); }},
      {"move, a line current",
       [&] {
         current(2, line);
         return ChainOf<MoveFrm>(menu("変形", "移動"));
       },
       [&] {
         return list({"水平方向(&H)：", "垂直方向(&V)：", "平行方向(&P)：", "方位方向(&A)：", "OK", "ｷｬﾝｾﾙ",
                      "水平方向(&H)："});
       }},
      // The four options (one stop) come before the four boxes: from box 0,
      // Tab goes to box 1 (which chooses its option), OK, Cancel, then that
      // option, then box 0.
      {"enlarge/shrink",
       [&] {
         current(0, 0);
         return ChainOf<ArgFrm>(menu("変形", "縮小/拡大"));
       },
       [&] {
         return list({"box of 水平方向(&H)：", "box of 垂直方向(&V)：", "OK", "ｷｬﾝｾﾙ", "垂直方向(&V)：",
                      "box of 水平方向(&H)："});
       }},
      {"enlarge/shrink, a line current",
       [&] {
         current(2, line);
         return ChainOf<ArgFrm>(menu("変形", "縮小/拡大"));
       },
       [&] {
         return list({"box of 水平方向(&H)：", "box of 垂直方向(&V)：", "box of 平行方向(&P)：", "box of 方位方向(&A)：",
                      "OK", "ｷｬﾝｾﾙ", "方位方向(&A)：", "box of 水平方向(&H)："});
       }},
      {"flip/rotate",
       [&] {
         current(2, line);
         return ChainOf<RolFrm>(menu("変形", "反転/回転"));
       },
       [&] {
         return list({"水平方向(&H)", "box of 角度を指定(&D)：", "OK", "ｷｬﾝｾﾙ", "角度を指定(&D)：",
                      "box of 角度を指定(&D)："});
       }},
      {"contour lines",
       [&] {
         return ChainOf<CntFrm>(menu("表示", "敷地等高線"), &contourOrder);
       },
       [&] { return expected_; }},
      // From the list box the option it chose (ﾚｲﾔ指定) takes the keys and,
      // the empty list not parsing, hands them back to the list box.
      {"print",
       [&] { return ChainOf<PrnFrm>(menu("ﾌｧｲﾙ", "印刷")); },
       [&] { return list({"すべて(&A)", "box of ﾚｲﾔ指定(&G)", "OK", "ｷｬﾝｾﾙ", "設定(&S)...", "box of ﾚｲﾔ指定(&G)"}); }},
      {"version", [&] { return ChainOf<InfFrm>(menu("ﾍﾙﾌﾟ", "ﾊﾞｰｼﾞｮﾝ情報"), nullptr, QStringLiteral("OK")); },
       [&] { return list({"OK", "ｼｽﾃﾑ情報(&S)...", "OK"}); }},
  };
  for (int round = 1; round <= 2; ++round)
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + ", round " + std::to_string(round));
      expected_.clear();
      const QStringList chain = r.chain();
      if (HasFatalFailure()) return;
      EXPECT_EQ(chain.join(QStringLiteral(" | ")).toStdString(), r.expected().join(QStringLiteral(" | ")).toStdString());
    }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The window list, offered by the Window menu once more than eight drawing
// windows are open: its list first, then OK and Cancel.
TEST_F(DialogTabOrder, TheWindowListStartsAtItsListAndTabsToOkAndCancel) {
  for (int n = 2; n <= 9; ++n) {
    x.Key(QStringLiteral("ctrl+n"));
    HGN_WAIT_FOR(main_->Area()->subWindowList().size() == n, "no new drawing window");
  }
  const QStringList expected{QStringLiteral("ｳｨﾝﾄﾞｳ(&A)："), QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"),
                             QStringLiteral("ｳｨﾝﾄﾞｳ(&A)：")};
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const QStringList chain = ChainOf<WinFrm>(
        [this] { ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QStringLiteral("その他のｳｨﾝﾄﾞｳ"))); });
    EXPECT_EQ(chain.join(QStringLiteral(" | ")).toStdString(), expected.join(QStringLiteral(" | ")).toStdString());
  }
}

}  // namespace
}  // namespace hgn
