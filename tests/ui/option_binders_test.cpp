// Controls bound to option declarations: filled with the declaration's captions, range and start
// value, changed by the user's clicks and keys, read back as texts the options validate.
#include "ui/option_binders.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "hypothesis/statistic_calculator.h"

using namespace sorvel;

namespace {

// The values 1, 2 and 4 are what ChoiceOf pairs with each name; Choices<TTopping> later hands them
// back in the list's order, so a test can compare them as a vector.
enum class TTopping { Salt = 1, Pepper = 2, Herbs = 4 };

// One analysis declaration with seven options and one control for each. Every control is a child
// of Window, which deletes them. Window is declared before the pointer members because they are
// built with &Window as parent. Size stays null until the constructor stores the button group that
// the binder makes inside SizeBox.
struct TBound {
  TAnalysis Analysis;
  QWidget Window;
  QComboBox* Shape = new QComboBox(&Window);
  QGroupBox* SizeBox = new QGroupBox(&Window);
  QButtonGroup* Size = nullptr;
  QSpinBox* Trials = new QSpinBox(&Window);
  QListWidget* Toppings = new QListWidget(&Window);
  QCheckBox* Clear = new QCheckBox(&Window);
  QCheckBox* Frame = new QCheckBox(&Window);  // "no-frame": ticked at start
  QLineEdit* Value = new QLineEdit(&Window);

  // Each option is declared first, then its control is bound to it. The QChar arguments pick the
  // accelerator letter: 'S' turns the title "Size" into "&Size", and 'b' puts the & before the B
  // of "Before".
  TBound() {
    Analysis.Name = "sample";
    Analysis.HasDecimals = false;
    // WholeOption gives the start value "10" and the range 2..30 that the spin box receives. The
    // toppings default "herbs,salt" is not in the list's order. "no-frame" is captioned "Frame",
    // so its box shows the opposite of the flag.
    Analysis.Options = {
        ChoiceOption("shape", "Shape", "square", "shape",
                     {{"round", "Round", 0}, {"square", "Square", 1}, {"oval", "Oval", 2}}),
        ChoiceOption("size", "Size", "m", "size",
                     {{"s", "&Small", 0}, {"m", "&Medium", 1}, {"l", "&Large", 2}}),
        WholeOption("trials", "Trials", "10", 2, 30, "trials"),
        ChoicesOption("toppings", "Toppings", "herbs,salt", "toppings",
                      {ChoiceOf(TTopping::Salt, "salt", "Salt"),
                       ChoiceOf(TTopping::Pepper, "pepper", "Pepper"),
                       ChoiceOf(TTopping::Herbs, "herbs", "Herbs")}),
        FlagOption("clear", "Clear Before Display", "clear"),
        FlagOption("no-frame", "Frame", "frame"),
        NumberOption("value", "Value", "0.5", "value"),
    };
    // The lambda's auto return type copies the found spec. Every name passed to it must be one of
    // the seven declared above.
    auto spec = [&](const char* name) { return *Analysis.FindOption(name); };
    BindOption(Shape, spec("shape"));
    // Only the group-box binder returns something: the QButtonGroup it fills with one radio button
    // per choice. Its button ids come from each choice's third field (s=0, m=1, l=2).
    Size = BindOption(SizeBox, spec("size"), QChar('S'));
    BindOption(Trials, spec("trials"));
    BindOption(Toppings, spec("toppings"));
    BindOption(Clear, spec("clear"), QChar('b'));
    BindOption(Frame, spec("no-frame"));
    BindOption(Value, spec("value"));
    // The layout is added after binding. The radio buttons were created in this body, after all
    // the member controls, so they come last in the focus chain, after Value.
    auto* layout = new QVBoxLayout(&Window);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Shape, SizeBox, Trials, Toppings, Clear, Frame, Value})
      layout->addWidget(w);
  }

  // Size is read through its button group, not through SizeBox. Each entry is the text that
  // ValidateOptions later checks.
  TOptions Read() const {
    return {{"shape", OptionText(Shape)},   {"size", OptionText(Size)},
            {"trials", OptionText(Trials)}, {"toppings", OptionText(Toppings)},
            {"clear", OptionText(Clear)},   {"no-frame", OptionText(Frame)},
            {"value", OptionText(Value)}};
  }
};

// Where a click ticks a box or a radio button: its indicator at the left (the middle of a
// wide button lies beyond its caption).
QPoint Indicator(const QWidget* w) { return QPoint(6, w->height() / 2); }

// The start values come from the declaration: "square" is index 1 of the combo, "m" is button id
// 1, and salt and herbs are ticked from "herbs,salt".
TEST(OptionBinders, ControlsShowTheSpecsCaptionsRangeAndStartValues) {
  TBound b;
  ASSERT_EQ(b.Shape->count(), 3);
  EXPECT_EQ(b.Shape->itemText(2), QStringLiteral("Oval"));
  EXPECT_EQ(b.Shape->currentText(), QStringLiteral("Square"));
  EXPECT_EQ(b.SizeBox->title(), QStringLiteral("&Size"));
  ASSERT_EQ(b.Size->buttons().size(), 3);
  EXPECT_EQ(b.Size->button(2)->text(), QStringLiteral("&Large"));
  EXPECT_EQ(b.Size->checkedId(), 1);
  EXPECT_EQ(b.Trials->minimum(), 2);
  EXPECT_EQ(b.Trials->maximum(), 30);
  EXPECT_EQ(b.Trials->value(), 10);
  ASSERT_EQ(b.Toppings->count(), 3);
  EXPECT_EQ(b.Toppings->item(1)->text(), QStringLiteral("Pepper"));
  EXPECT_EQ(b.Toppings->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(b.Toppings->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(b.Toppings->item(2)->checkState(), Qt::Checked);
  // The accelerator goes before the first letter asked for, in either case.
  EXPECT_EQ(b.Clear->text(), QStringLiteral("Clear &Before Display"));
  EXPECT_FALSE(b.Clear->isChecked());
  EXPECT_EQ(b.Frame->text(), QStringLiteral("Frame"));
  EXPECT_TRUE(b.Frame->isChecked());  // a "no-" flag off is its box ticked
  EXPECT_EQ(b.Value->text(), QStringLiteral("0.5"));
}

// Reading the fresh controls back gives "salt,herbs", not the declared "herbs,salt". Validating
// both this read and an empty set of options shows that the two mean the same.
TEST(OptionBinders, FreshControlsReadBackAsTheDefaults) {
  TBound b;
  const TOptions read = b.Read();
  EXPECT_EQ(read, (TOptions{{"shape", "square"},
                            {"size", "m"},
                            {"trials", "10"},
                            {"toppings", "salt,herbs"},  // in the list's order
                            {"clear", "0"},
                            {"no-frame", "0"},
                            {"value", "0.5"}}));
  const TValidation fresh = ValidateOptions(b.Analysis, read, nullptr);
  const TValidation defaults = ValidateOptions(b.Analysis, {}, nullptr);
  ASSERT_TRUE(fresh.Ok) << fresh.Message;
  ASSERT_TRUE(defaults.Ok) << defaults.Message;
  EXPECT_EQ(fresh.Values.Choices<TTopping>("toppings"),
            defaults.Values.Choices<TTopping>("toppings"));
  EXPECT_EQ(fresh.Values.Whole("trials"), defaults.Values.Whole("trials"));
}

// Each step changes one control from its default: Down moves Square (1) to Oval (2), Up moves
// trials from 10 to 11, and Space toggles the current list row.
TEST(OptionBinders, TheUsersClicksAndKeysReadBackAsOptions) {
  TBound b;
  b.Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.Window));
  b.Shape->setFocus();
  QTest::keyClick(b.Shape, Qt::Key_Down);
  QTest::mouseClick(b.Size->button(0), Qt::LeftButton, {}, Indicator(b.Size->button(0)));
  b.Trials->setFocus();
  QTest::keyClick(b.Trials, Qt::Key_Up);
  b.Toppings->setFocus();
  b.Toppings->setCurrentRow(0);
  QTest::keyClick(b.Toppings->viewport(), Qt::Key_Space);  // salt off
  b.Toppings->setCurrentRow(1);
  QTest::keyClick(b.Toppings->viewport(), Qt::Key_Space);  // pepper on
  QTest::mouseClick(b.Clear, Qt::LeftButton, {}, Indicator(b.Clear));
  // Unticking Frame turns the "no-frame" flag on, so it reads "1".
  QTest::mouseClick(b.Frame, Qt::LeftButton, {}, Indicator(b.Frame));
  // The spaces around the number are trimmed when it is read back as "2.5".
  b.Value->setText(QStringLiteral(" 2.5 "));

  const TOptions read = b.Read();
  EXPECT_EQ(read, (TOptions{{"shape", "oval"},
                            {"size", "s"},
                            {"trials", "11"},
                            {"toppings", "pepper,herbs"},
                            {"clear", "1"},
                            {"no-frame", "1"},
                            {"value", "2.5"}}));
  const TValidation v = ValidateOptions(b.Analysis, read, nullptr);
  ASSERT_TRUE(v.Ok) << v.Message;
  // Pepper comes before Herbs here because the list's row order wins, not the order of clicks.
  EXPECT_EQ(v.Values.Choices<TTopping>("toppings"),
            (std::vector<TTopping>{TTopping::Pepper, TTopping::Herbs}));
  EXPECT_TRUE(v.Values.Flag("no-frame"));
  EXPECT_EQ(v.Values.Number("value"), 2.5);
}

// Tab from the control before a group enters it at the checked choice and the next Tab
// leaves the group; the choice ticked later becomes the way in. (The binder makes the
// buttons, so in this window they follow the last box in the focus chain.)
TEST(OptionBinders, TabEntersARadioGroupAtItsCheckedChoice) {
  TBound b;
  b.Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.Window));
  // Tab handling and QApplication::focusWidget follow the active window, so this window is made
  // active before any key is sent.
  QApplication::setActiveWindow(&b.Window);
  auto inGroup = [&b](QWidget* w) {
    return b.Size->buttons().contains(qobject_cast<QAbstractButton*>(w));
  };
  // Value is last among the member controls, so the next Tab goes to the radio buttons made by the
  // binder.
  b.Value->setFocus();
  QTest::keyClick(b.Value, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), b.Size->button(1));  // Medium, the start value
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_FALSE(inGroup(QApplication::focusWidget()));
  // Checking Large makes it the group's way in; the same Tab from Value now lands on button 2.
  b.Size->button(2)->setChecked(true);
  b.Value->setFocus();
  QTest::keyClick(b.Value, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), b.Size->button(2));
}

// With no row ticked the list reads as an empty text. A group with no buttons at all has no
// checked one and also reads as empty.
TEST(OptionBinders, AnEmptyCheckListAndNoCheckedButtonReadAsNothing) {
  TBound b;
  for (int i = 0; i < b.Toppings->count(); ++i) b.Toppings->item(i)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(OptionText(b.Toppings), "");
  QButtonGroup empty;
  EXPECT_EQ(OptionText(&empty), "");
}

// A window's table: one pair per control, read as CurrentOptions, set by SetOptions.
struct TBoundWindow : TAnalysisWindow {
  TBound Controls;  // filled by the binders above; recorded below in the table

  // Here each control is recorded in the window's table, so that CurrentOptions and SetOptions
  // reach it. The line edit goes through BindNumberOption, which reads it as a number.
  TBoundWindow() {
    auto spec = [&](const char* name) { return *Controls.Analysis.FindOption(name); };
    BindOption(*this, Controls.Shape, spec("shape"));
    BindOption(*this, Controls.Size, spec("size"));
    BindOption(*this, Controls.Trials, spec("trials"));
    BindOption(*this, Controls.Toppings, spec("toppings"));
    BindOption(*this, Controls.Clear, spec("clear"));
    BindOption(*this, Controls.Frame, spec("no-frame"));
    BindNumberOption(*this, Controls.Value, spec("value"));
  }
};

// Before any SetOptions, the table gives the same pairs as reading each control directly.
TEST(OptionBinders, AWindowsTableSetsAndReadsEveryBoundControl) {
  TBoundWindow w;
  EXPECT_EQ(w.CurrentOptions(), w.Controls.Read());
  const TOptions set = {{"shape", "round"},     {"size", "l"},  {"trials", "2"},
                        {"toppings", "pepper"}, {"clear", "1"}, {"no-frame", "1"},
                        {"value", "-1.25"}};
  w.SetOptions(set);
  EXPECT_EQ(w.CurrentOptions(), set);
  EXPECT_FALSE(w.Controls.Frame->isChecked());  // "no-frame" on is its box unticked
  EXPECT_EQ(w.Controls.Size->checkedId(), 2);

  // Options the table does not name leave their controls; values a control does not offer
  // leave it as it was.
  w.SetOptions({{"shape", "hexagon"}, {"trials", "many"}, {"colour", "red"}});
  // "hexagon" is no shape choice, "many" is no whole number and "colour" is not in the table, so
  // every value from the previous set remains.
  EXPECT_EQ(w.CurrentOptions(), set);

  // A number box reads without its thousands separators, an emptied one as 0.
  w.Controls.Value->setText(QStringLiteral("1,250.5"));
  EXPECT_EQ(w.CurrentOptions().at("value"), "1250.5");
  w.Controls.Value->clear();
  EXPECT_EQ(w.CurrentOptions().at("value"), "0");

  // An option that does not count now is left out, and set all the same.
  bool counts = false;
  // The predicate decides only whether "value" appears in CurrentOptions. SetOptions still writes
  // "3" while it returns false, and the 3 shows once counts turns true.
  w.BindWhen("value", [&counts] { return counts; });
  EXPECT_EQ(w.CurrentOptions().count("value"), 0u);
  w.SetOptions({{"value", "3"}});
  counts = true;
  EXPECT_EQ(w.CurrentOptions().at("value"), "3");

  // A control or option that is already in the table cannot be bound twice, and BindWhen refuses a
  // name the table does not hold; both throw std::logic_error.
  EXPECT_THROW(BindOption(w, w.Controls.Shape, *w.Controls.Analysis.FindOption("shape")),
               std::logic_error);
  EXPECT_THROW(w.BindWhen("colour", [] { return true; }), std::logic_error);
}

// AddOptionRow picks the control from the spec's kind. It puts a label in column 0 with the
// control as its buddy, and the accelerator 'a' goes before the first a or A of the caption.
TEST(OptionBinders, ARowFromASpecIsLabelledAndBound) {
  TBound b;
  struct TBoundRows : TAnalysisWindow {};
  TBoundRows window;
  QWidget panel;
  auto* grid = new QGridLayout(&panel);
  const char* names[] = {"shape", "trials", "toppings", "clear", "value"};
  std::vector<QWidget*> controls;
  for (int row = 0; row < 5; ++row)
    controls.push_back(
        AddOptionRow(window, grid, row, &panel, *b.Analysis.FindOption(names[row]), QChar('a')));
  // Choice, whole, choices, flag and number kinds give a combo box, spin box, check list, check
  // box and line edit, in that order.
  EXPECT_NE(qobject_cast<QComboBox*>(controls[0]), nullptr);
  EXPECT_NE(qobject_cast<QSpinBox*>(controls[1]), nullptr);
  EXPECT_NE(qobject_cast<QListWidget*>(controls[2]), nullptr);
  ASSERT_NE(qobject_cast<QCheckBox*>(controls[3]), nullptr);
  EXPECT_EQ(qobject_cast<QCheckBox*>(controls[3])->text(), QStringLiteral("Cle&ar Before Display"));
  EXPECT_EQ(grid->itemAtPosition(3, 1)->widget(), controls[3]);  // a flag spans the row
  ASSERT_NE(qobject_cast<QLineEdit*>(controls[4]), nullptr);
  for (int row : {0, 1, 2, 4}) {
    auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
    ASSERT_NE(label, nullptr) << names[row];
    EXPECT_EQ(label->buddy(), controls[static_cast<std::size_t>(row)]) << names[row];
  }
  // The label is the caption plus ":" with the accelerator before the first 'a', so "Trials"
  // becomes "Tri&als:".
  EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->text(),
            QStringLiteral("Tri&als:"));
  // Only the five rows added here are in this window's table, each read at its declared start
  // value.
  EXPECT_EQ(window.CurrentOptions(), (TOptions{{"shape", "square"},
                                               {"trials", "10"},
                                               {"toppings", "salt,herbs"},
                                               {"clear", "0"},
                                               {"value", "0.5"}}));
}

// RegisteredOption looks a spec up in a command's registered declaration. An unknown option name
// or an unknown command throws std::logic_error instead of returning a spec.
TEST(OptionBinders, RegisteredOptionsComeFromTheRegistry) {
  const TOptionSpec& tails = RegisteredOption(TestStatisticsCommand, "tails");
  EXPECT_EQ(tails.Kind, TOptionKind::Choice);
  EXPECT_EQ(tails.Choices.size(), 3u);
  EXPECT_EQ(RegisteredOption(TestStatisticsCommand, "decimals").Max, 9);
  EXPECT_THROW(RegisteredOption(TestStatisticsCommand, "colour"), std::logic_error);
  EXPECT_THROW(RegisteredOption("no-such-command", "tails"), std::logic_error);
}

}  // namespace
