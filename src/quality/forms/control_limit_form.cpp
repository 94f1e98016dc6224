/*
 * Control limit calculator with ten tabs, one per chart type from 1 to 10. Each tab has a method
 * or statistic radio group, number edits and its own report view. Tab index i holds chart type i+1
 * (CurrentPage), and ChartOf casts that number to TChartType. Switching tabs makes that page's
 * report the current one. Action runs ControlLimitCalculationsCommand with the current page's
 * options into that page's report, and focuses the offending edit when the run is refused.
 */
#include "quality/forms/control_limit_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "numerics/format.h"
#include "quality/control_limit_calculations.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/report_view.h"

namespace sorvel {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// An edit's number without the thousands separators leaving it put in.
std::string Plain(const QLineEdit* e) {
  // Example: " 1,234.5 " becomes "1234.5".
  QString text = e->text().trimmed();
  text.remove(QLatin1Char(','));
  return text.toStdString();
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const char* text) {
  auto* e = new QLineEdit(QString::fromLatin1(text), parent);
  e->setObjectName(name);
  e->setMaximumWidth(120);
  // Leaving the box re-groups the typed number (the box itself is the context, so the
  // connection ends with it).
  QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
    const std::string plain = Plain(e);
    // Empty text is left as typed; otherwise the box shows GroupThousands of the plain number.
    if (!plain.empty()) e->setText(QString::fromStdString(GroupThousands(plain)));
  });
  return e;
}

// Page n is taken as the chart type with value n, so the page numbers and the enum values must
// line up.
TChartType ChartOf(int page) { return static_cast<TChartType>(page); }

const char* StatisticLabel(TChartType chart) {
  switch (chart) {
    case TChartType::P: return "&p:";
    case TChartType::NP: return "&np:";
    case TChartType::C: return "&c:";
    case TChartType::U: return "&u:";
    default: return "&Statistic:";
  }
}

}  // namespace

TControl_Limit_Form::TControl_Limit_Form(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Control Limit Calculations"),
                    QStringLiteral("Control Limit Calculations"), ControlLimitHelpTopic) {
  setObjectName(QStringLiteral("Control_Limit_Form"));
  CopyGraphAction->setVisible(false);  // a report only, no picture
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  PageControl_cc = new QTabWidget(central);
  PageControl_cc->setObjectName(QStringLiteral("PageControl_cc"));
  for (int n = 1; n <= 10; ++n) BuildPage(n);
  layout->addWidget(PageControl_cc, 1);

  auto* bottom = new QHBoxLayout;
  DecimalSpinEdit = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"));
  SetKeyFilter(DecimalSpinEdit, IntegerSpinKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit);
  Button_Action = MakeActionButton(central);
  Button_Action->setMinimumWidth(110);
  bottom->addWidget(decimalsLabel);
  bottom->addWidget(DecimalSpinEdit);
  bottom->addStretch(1);
  bottom->addWidget(Button_Action);
  layout->addLayout(bottom);
  setCentralWidget(central);

  connect(Button_Action, &QPushButton::clicked, this, &TControl_Limit_Form::Button_ActionClick);
  connect(PageControl_cc, &QTabWidget::currentChanged, this, &TControl_Limit_Form::PageChanged);
  PageChanged();
  resize(640, 430);
}

void TControl_Limit_Form::BuildPage(int n) {
  TPage& page = Page(n);
  const TChartType chart = ChartOf(n);
  page.Sheet = new QWidget(PageControl_cc);
  page.Sheet->setObjectName(QStringLiteral("TabSheet%1").arg(n));
  auto* row = new QHBoxLayout(page.Sheet);
  auto* inputs = new QVBoxLayout;

  page.RadioGroupBox = new QGroupBox(
      IsAttributePage(chart) ? QStringLiteral("Method") : QStringLiteral("Statistic Used"),
      page.Sheet);
  page.RadioGroupBox->setObjectName(QStringLiteral("RadioGroup%1").arg(n));
  page.RadioGroup = new QButtonGroup(page.RadioGroupBox);
  auto* radios = new QVBoxLayout(page.RadioGroupBox);
  radios->setSpacing(2);
  const std::vector<TLimitItem>& items = ChartPageItems(chart);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(U(items[i].Caption), page.RadioGroupBox);
    // A button's id is its index into items, which CurrentOptions uses to index the same vector.
    page.RadioGroup->addButton(b, static_cast<int>(i));
    radios->addWidget(b);
  }
  // Each page needs at least one item, because button(0) is dereferenced here.
  page.RadioGroup->button(0)->setChecked(true);
  inputs->addWidget(page.RadioGroupBox);

  auto* grid = new QGridLayout;
  int gridRow = 0;
  auto add = [&](const QString& label, QLineEdit* edit) {
    auto* l = new QLabel(label, page.Sheet);
    l->setBuddy(edit);
    grid->addWidget(l, gridRow, 0, Qt::AlignRight);
    grid->addWidget(edit, gridRow, 1);
    ++gridRow;
    return l;
  };
  if (HasCentreEdit(chart)) {
    // Object names join the page and the slot: page 3 gives "Edit31", "Edit32" and so on.
    page.Edit1 = MakeEdit(page.Sheet, QStringLiteral("Edit%11").arg(n), "0");
    SetKeyFilter(page.Edit1, RealKeyFilter);
    add(QStringLiteral("&Centerline:"), page.Edit1);
  }
  page.Edit2 = MakeEdit(page.Sheet, QStringLiteral("Edit%12").arg(n), "0");
  SetKeyFilter(page.Edit2, PosRealKeyFilter);
  add(U(StatisticLabel(chart)), page.Edit2);
  if (HasSizeEdit(chart)) {
    page.Edit3 = MakeEdit(page.Sheet, QStringLiteral("Edit%13").arg(n), "0");
    // Units of a u chart may be fractions; every other n counts.
    SetKeyFilter(page.Edit3, chart == TChartType::U ? TKeyFilter(PosRealKeyFilter)
                                                    : TKeyFilter(IntegerSpinKeyFilter));
    page.Label3 = add(
        chart == TChartType::X ? QStringLiteral("&n (range):") : QStringLiteral("&n:"), page.Edit3);
  }
  // Std Err starts at 3, while the other edits start at 0.
  page.Edit4 = MakeEdit(page.Sheet, QStringLiteral("Edit%14").arg(n), "3");
  SetKeyFilter(page.Edit4, PosRealKeyFilter);
  add(QStringLiteral("Std &Err:"), page.Edit4);
  grid->setColumnStretch(2, 1);
  inputs->addLayout(grid);
  inputs->addStretch(1);

  page.RichEdit = new TReportView(page.Sheet);
  page.RichEdit->setObjectName(QStringLiteral("RichEdit%1").arg(n));
  row->addLayout(inputs, 0);
  row->addWidget(page.RichEdit, 1);
  PageControl_cc->addTab(page.Sheet, U(ChartPageCaption(chart)));

  // Only the X page relabels its n edit when a radio button is clicked.
  if (chart == TChartType::X)
    connect(page.RadioGroup, &QButtonGroup::idClicked, this, [this] { XItemChanged(); });
}

// On the X page the n edit is the span of the moving range, the number of values, or not
// needed at all for a known sigma.
void TControl_Limit_Form::XItemChanged() {
  TPage& page = Page(static_cast<int>(TChartType::X));
  // item is 1-based. Items 3 and up label the edit "&k (values):", and the known-sigma item hides
  // it.
  const int item = page.RadioGroup->checkedId() + 1;
  page.Label3->setText(item >= 3 ? QStringLiteral("&k (values):") : QStringLiteral("&n (range):"));
  const bool shown = item != KnownSigmaSourceX;
  page.Label3->setVisible(shown);
  page.Edit3->setVisible(shown);
}

int TControl_Limit_Form::CurrentPage() const { return PageControl_cc->currentIndex() + 1; }

void TControl_Limit_Form::PageChanged() { SetCurrentReport(Page(CurrentPage()).RichEdit); }

TOptions TControl_Limit_Form::CurrentOptions() const {
  const int n = CurrentPage();
  const TPage& page = Pages[static_cast<std::size_t>(n - 1)];
  const TChartType chart = ChartOf(n);
  // With nothing checked (-1), item 0 is used.
  const auto item = static_cast<std::size_t>(std::max(page.RadioGroup->checkedId(), 0));
  const std::vector<TLimitItem>& items = ChartPageItems(chart);
  TOptions options;
  options["chart-type"] = ChartPageValue(chart);
  // Attribute pages send "method"; the other pages send "statistic-used".
  options[IsAttributePage(chart) ? "method" : "statistic-used"] = items[item].Value;
  if (page.Edit1) options["centerline"] = Plain(page.Edit1);
  options["statistic"] = Plain(page.Edit2);
  if (page.Edit3) options["n"] = Plain(page.Edit3);
  options["std-err"] = Plain(page.Edit4);
  options["decimals"] = std::to_string(DecimalSpinEdit->value());
  return options;
}

void TControl_Limit_Form::Button_ActionClick() {
  TPage& page = Page(CurrentPage());
  const TOutcome outcome =
      RunAnalysis(ControlLimitCalculationsCommand, CurrentOptions(), page.RichEdit);
  if (outcome.Status == TOutcome::TStatus::Refused) {
    // Known refusal messages move focus to the edit at fault. Edit3 is null-checked because only
    // some pages have it.
    if (outcome.Error == StatisticNotPositiveMessage) page.Edit2->setFocus();
    if (outcome.Error == SizeNotPositiveMessage && page.Edit3) page.Edit3->setFocus();
    return;
  }
  // After a run that was not refused, it beeps when LimitCalcReportFailed judges the page's report
  // text a failure.
  if (LimitCalcReportFailed(page.RichEdit->toPlainText().toStdString())) Beep();
}

}  // namespace sorvel
