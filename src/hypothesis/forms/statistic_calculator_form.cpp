/*
 * Converts a z, t, chi-square or F statistic to its p-value and back, with one tab per
 * distribution. BuildPage fills one TPage per tab with its own boxes, radio groups, decimals,
 * report and picture. The form-level option bindings resolve through CurrentPage at call time, so
 * they always read and write the controls of the tab in view. Button_ActionClick runs
 * TestStatisticsCommand with those options into the current page's report and picture, and
 * PageChanged redirects the form's current report when the tab changes.
 */
#include "hypothesis/forms/statistic_calculator_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "hypothesis/statistic_calculator.h"
#include "ui/key_filter_qt.h"
#include "ui/option_binders.h"
#include "ui/picture_painter.h"
#include "ui/picture_view.h"
#include "ui/report_view.h"

namespace sorvel {

namespace {

// Indexed by page number minus one, in tab order z, t, X², F; the next array follows the same
// order.
const char* const Statistics[] = {"z-Value", "t-Value", "X\xC2\xB2-Value", "F-Value"};
const char* const ValueLabels[] = {"z-&Value:", " t-&Value:", "X\xC2\xB2 -&Value:", "F-&Value:"};
// AfterZoom scales this; at Size 1.5 the report becomes 96 pixels high.
constexpr int ReportHeight = 64;  // two report lines and a margin, at zoom 1

QString U(const char* s) { return QString::fromUtf8(s); }

QLineEdit* MakeEdit(QWidget* parent, const char* name) {
  // Each box starts at "0", so an untouched box still yields a number.
  auto* e = new QLineEdit(QStringLiteral("0"), parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaximumWidth(110);
  return e;
}

// The page's distribution, as the command line names it and the tab shows it.
const TChoice& Distribution(std::size_t i) {
  // Choice i is page i+1. at() throws std::out_of_range if the option has fewer choices than
  // pages.
  return RegisteredOption(TestStatisticsCommand, "distribution").Choices.at(i);
}

}  // namespace

TTestStatForm::TTestStatForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Test Statistics"), QStringLiteral("Test Statistics"),
                    2800) {
  setObjectName(QStringLiteral("TestStatForm"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  // The pages must exist before the bindings below, because the getters dereference their
  // controls.
  for (int n = 1; n <= 4; ++n) BuildPage(n);
  // The page first: the other options are the controls of the page shown.
  AddBinding({"distribution",
              [this] { return Distribution(static_cast<std::size_t>(CurrentPage() - 1)).Value; },
              [this](const std::string& text) {
                // Text that matches no choice's Value leaves the shown page unchanged.
                for (std::size_t i = 0; i < Pages.size(); ++i)
                  if (Distribution(i).Value == text)
                    PageControl->setCurrentIndex(static_cast<int>(i));
              },
              {}});
  // Evaluated on each call, not once here, so every binding below follows tab changes.
  auto shown = [this] { return &Page(CurrentPage()); };
  BindCurrentControl<QButtonGroup>(*this, "want", [shown] { return shown()->Want; });
  BindCurrentControl<QButtonGroup>(*this, "tails", [shown] { return shown()->Tails; });
  BindCurrentControl<QLineEdit>(*this, "value", [shown] { return shown()->ValueEdit; });
  BindCurrentControl<QLineEdit>(*this, "df", [shown] { return shown()->Df1Edit; });
  // The same Df1Edit serves "df" on pages 2 and 3 and "df1" on page 4. BindWhen limits each name
  // to the pages that have that box, and page 1 has none.
  BindWhen("df", [this] { return CurrentPage() == 2 || CurrentPage() == 3; });
  BindCurrentControl<QLineEdit>(*this, "df1", [shown] { return shown()->Df1Edit; });
  BindCurrentControl<QLineEdit>(*this, "df2", [shown] { return shown()->Df2Edit; });
  for (const char* option : {"df1", "df2"}) BindWhen(option, [this] { return CurrentPage() == 4; });
  BindCurrentControl<QSpinBox>(*this, "decimals", [shown] { return shown()->DecimalSpinEdit; });
  layout->addWidget(PageControl, 1);
  auto* buttons = new QHBoxLayout;
  Button_Action = MakeActionButton(central);
  Button_Action->setMinimumWidth(110);
  buttons->addStretch(1);
  buttons->addWidget(Button_Action);
  layout->addLayout(buttons);
  setCentralWidget(central);
  connect(Button_Action, &QPushButton::clicked, this, &TTestStatForm::Button_ActionClick);
  connect(PageControl, &QTabWidget::currentChanged, this, &TTestStatForm::PageChanged);
  // Adding the first tab makes index 0 current, so this points the current report at page 1's
  // report.
  PageChanged();
  resize(660, 470);
}

void TTestStatForm::BuildPage(int n) {
  TPage& page = Page(n);
  const auto i = static_cast<std::size_t>(n - 1);
  page.Sheet = new QWidget(PageControl);
  page.Sheet->setObjectName(QStringLiteral("TabSheet%1").arg(n));
  auto* row = new QHBoxLayout(page.Sheet);

  auto* inputs = new QVBoxLayout;
  page.Title = new QLabel(page.Sheet);
  page.Title->setObjectName(QStringLiteral("LabelTitle%1").arg(n));
  QFont bold = page.Title->font();
  bold.setBold(true);
  page.Title->setFont(bold);
  inputs->addWidget(page.Title);

  auto* grid = new QGridLayout;
  static const char* const valueEdits[] = {"EditZV", "EditTV", "EditXV", "EditFV"};
  page.ValueLabel = new QLabel(page.Sheet);
  page.ValueLabel->setObjectName(QStringLiteral("LabelValue%1").arg(n));
  page.ValueEdit = MakeEdit(page.Sheet, valueEdits[i]);
  page.ValueLabel->setBuddy(page.ValueEdit);
  grid->addWidget(page.ValueLabel, 0, 0, Qt::AlignRight);
  grid->addWidget(page.ValueEdit, 0, 1);
  // Captures page and grid by reference, so it is valid only while this call runs, which is the
  // only place it is used.
  auto addDf = [&](int gridRow, const char* label, const char* name) {
    auto* l = new QLabel(U(label), page.Sheet);
    QLineEdit* e = MakeEdit(page.Sheet, name);
    l->setBuddy(e);
    grid->addWidget(l, gridRow, 0, Qt::AlignRight);
    grid->addWidget(e, gridRow, 1);
    SetKeyFilter(e, PosRealKeyFilter);
    return e;
  };
  // Page 1 (z) gets no degrees-of-freedom box, so its Df1Edit and Df2Edit stay null.
  if (n == 2) page.Df1Edit = addDf(1, "d&f:", "EditTdf");
  if (n == 3) page.Df1Edit = addDf(1, "d&f:", "EditXdf");
  if (n == 4) {
    page.Df1Edit = addDf(1, "df&1:", "EditFdf1");
    page.Df2Edit = addDf(2, "df&2:", "EditFdf2");
  }
  grid->setColumnStretch(2, 1);
  inputs->addLayout(grid);

  auto* groups = new QHBoxLayout;
  page.TailsBox = new QGroupBox(page.Sheet);
  page.TailsBox->setObjectName(QStringLiteral("RadioGroupTails%1").arg(n));
  // Each page has its own tails and want groups, all bound to the same registered options.
  page.Tails =
      BindOption(page.TailsBox, RegisteredOption(TestStatisticsCommand, "tails"), QChar('T'));
  page.WantBox = new QGroupBox(page.Sheet);
  page.WantBox->setObjectName(QStringLiteral("RadioGroupWant%1").arg(n));
  page.Want = BindOption(page.WantBox, RegisteredOption(TestStatisticsCommand, "want"), QChar('W'));
  groups->addWidget(page.TailsBox);
  groups->addWidget(page.WantBox);
  inputs->addLayout(groups);
  // n is captured by value so each page's group refreshes its own page.
  connect(page.Want, &QButtonGroup::idToggled, this, [this, n](int, bool on) {
    if (on) WantChanged(n);
  });

  auto* decimals = new QHBoxLayout;
  page.DecimalSpinEdit =
      MakeDecimalSpinEdit(page.Sheet, QStringLiteral("DecimalSpinEdit%1").arg(n));
  BindOption(page.DecimalSpinEdit, RegisteredOption(TestStatisticsCommand, "decimals"));
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), page.Sheet);
  decimalsLabel->setBuddy(page.DecimalSpinEdit);
  SetKeyFilter(page.DecimalSpinEdit, IntegerSpinKeyFilter);
  decimals->addWidget(decimalsLabel);
  decimals->addWidget(page.DecimalSpinEdit);
  decimals->addStretch(1);
  inputs->addLayout(decimals);
  inputs->addStretch(1);

  auto* outputs = new QVBoxLayout;
  page.Richedit = new TReportView(page.Sheet);
  page.Richedit->setObjectName(QStringLiteral("Richedit%1").arg(n));
  page.Richedit->setFixedHeight(ReportHeight);
  page.Image = new TPictureView(page.Sheet);
  page.Image->setObjectName(QStringLiteral("Image%1").arg(n));
  connect(page.Image, &TPictureView::CopyGraphRequested, this, &TAnalysisForm::CopyGraph);
  outputs->addWidget(page.Richedit);
  outputs->addWidget(page.Image, 1);

  row->addLayout(inputs, 0);
  row->addLayout(outputs, 1);
  PageControl->addTab(page.Sheet, QString::fromStdString(Distribution(i).Caption));

  // Sets the initial title, value label and key filter from the want group's starting choice.
  WantChanged(n);
  // Runs after WantChanged, so page 3 starts with this title; a later toggle of its want group
  // writes the formatted title again.
  if (n == 3) page.Title->setText(U("Convert  X\xC2\xB2 -Value to p-Value"));
}

// Title, value label and the value box's key filter follow the "&Want" group.
void TTestStatForm::WantChanged(int n) {
  TPage& page = Page(n);
  const auto i = static_cast<std::size_t>(n - 1);
  // Any id but 1, including -1 when nothing is checked, means the p-value is wanted.
  const bool wantPV = page.Want->checkedId() != 1;
  const QString statistic = U(Statistics[i]);
  page.Title->setText(wantPV ? QStringLiteral("Convert %1 to p-Value").arg(statistic)
                             : QStringLiteral("Convert p-Value to %1").arg(statistic));
  page.ValueLabel->setText(
      wantPV ? U(ValueLabels[i])
             : (n == 3 ? QStringLiteral("  p-&Value:") : QStringLiteral("p-&Value:")));
  // A p-value input is filtered as a probability. z and t may be negative (pages 1 and 2), while
  // chi-square and F take positive reals only.
  if (!wantPV)
    SetKeyFilter(page.ValueEdit, ProbabilityKeyFilter);
  else if (n <= 2)
    SetKeyFilter(page.ValueEdit, RealKeyFilter);
  else
    SetKeyFilter(page.ValueEdit, PosRealKeyFilter);
}

// The tab index is 0-based, so pages are numbered 1..4.
int TTestStatForm::CurrentPage() const { return PageControl->currentIndex() + 1; }

void TTestStatForm::PageChanged() { SetCurrentReport(Page(CurrentPage()).Richedit); }

void TTestStatForm::Button_ActionClick() {
  TPage& page = Page(CurrentPage());
  // The result goes into the shown page's own report, leaving the other pages' reports as they
  // were.
  const TOutcome outcome = RunAnalysis(TestStatisticsCommand, CurrentOptions(), page.Richedit);
  // A failed run or one without a picture blanks the image, so no stale graph is left beside a new
  // report.
  if (outcome.Status == TOutcome::TStatus::Ok && outcome.Picture)
    page.Image->SetPicture(*outcome.Picture);
  else
    page.Image->Blank();
}

void TTestStatForm::AfterZoom(double) {
  // Uses Size rather than the ratio argument. With Size 1.1, 64 × 1.1 + 0.5 = 70.9 truncates to
  // 70.
  for (TPage& page : Pages)
    page.Richedit->setFixedHeight(static_cast<int>(ReportHeight * Size + 0.5));
}

bool TTestStatForm::HasGraphic() const {
  // Printing and copying look only at the shown page's picture.
  return Pages[static_cast<std::size_t>(CurrentPage() - 1)].Image->HasPicture();
}

void TTestStatForm::PaintGraphic(QPainter& painter, const QRectF& target) const {
  const TPage& page = Pages[static_cast<std::size_t>(CurrentPage() - 1)];
  if (page.Image->HasPicture()) PaintPicture(painter, page.Image->Picture(), target);
}

}  // namespace sorvel
