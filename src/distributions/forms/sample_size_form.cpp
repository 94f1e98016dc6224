/*
 * Builds a six-page tabbed window from a static table of edit rows, one page per kind of
 * sample-size problem. Each page has its edits, sample and tails radio groups (none on page 5), a
 * Power check box and its own report view. Controls are found later by object name through
 * PageControlNamed, so the names in PageRows must agree with the page prefixes. CurrentOptions
 * assembles the shown page's options from those controls, and Calc_ButtonClick runs the command
 * into that page's view. An event filter on every edit regroups thousands, or holds the focus on
 * an out-of-range correlation, when the edit loses focus.
 */
#include "distributions/forms/sample_size_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "numerics/format.h"
#include "numerics/parse.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/report_view.h"

namespace sorvel {

namespace {

// Turns UTF-8 byte strings into QStrings for labels that hold non-ASCII characters.
QString U(const char* s) { return QString::fromUtf8(s); }

// The command line's name of each page, in tab order.
const char* const PageValues[] = {"means", "variances", "proportions",
                                  "rates", "anova",     "correlations"};
// Object-name prefixes per page in tab order; PageControlNamed tries each name with its page's
// prefix, so "nEdit" on page 3 finds "PnEdit".
const char* const Prefixes[] = {"M", "V", "P", "R", "A", "C"};

// Picks the key filter through FilterOf; Real also marks the correlation edits that the event
// filter checks.
enum class TEditKind { Probability, PosReal, Integer, Real };

// One edit of a page: its name, its label (and the label's name), its start text, its key
// filter, the option it fills and whether leaving it groups the thousands.
struct TEditRow {
  const char* Name;
  const char* Label;
  // An empty LabelName leaves the label unnamed, so PageControlNamed cannot find it.
  const char* LabelName;
  const char* Text;
  TEditKind Kind;
  const char* Option;
  // Groups sets the edit's "groups" property, which eventFilter reads on focus-out.
  bool Groups;
};

// clang-format off
const std::vector<TEditRow> PageRows[6] = {
    {{"MalphaEdit", "&\xCE\xB1:", "", "0.05", TEditKind::Probability, "alpha", false},
     {"MbetaEdit", "&\xCE\xB2:", "MBLabel", "0.10", TEditKind::Probability, "beta", false},
     {"MsigmaEdit", "\xCF\x83:", "", "1", TEditKind::PosReal, "sigma", true},
     {"MdeltaEdit", "\xCE\x94:", "", "1", TEditKind::PosReal, "delta", true},
     {"MnEdit", "&n:", "MnLabel", "0", TEditKind::Integer, "n", true}},
    {{"ValphaEdit", "&\xCE\xB1:", "", "0.05", TEditKind::Probability, "alpha", false},
     {"VbetaEdit", "&\xCE\xB2:", "VBLabel", "0.10", TEditKind::Probability, "beta", false},
     {"Vs1s2Edit", "\xCF\x83&0/\xCF\x83" "1:", "Label_s1s2", "1.5", TEditKind::PosReal, "ratio", true},
     {"VnEdit", "&n:", "VnLabel", "0", TEditKind::Integer, "n", true}},
    {{"PalphaEdit", "&\xCE\xB1:", "", "0.05", TEditKind::Probability, "alpha", false},
     {"PbetaEdit", "&\xCE\xB2:", "PBLabel", "0.10", TEditKind::Probability, "beta", false},
     {"Pi0Edit", "\xCF\x80(&0):", "Label_P1", "0.5", TEditKind::Probability, "pi0", false},
     {"Pi1Edit", "\xCF\x80(&1):", "Label_P2", "0.1", TEditKind::Probability, "pi1", false},
     {"PnEdit", "&n:", "PnLabel", "0", TEditKind::Integer, "n", true}},
    {{"RalphaEdit", "&\xCE\xB1:", "", "0.05", TEditKind::Probability, "alpha", false},
     {"RbetaEdit", "&\xCE\xB2:", "RBLabel", "0.10", TEditKind::Probability, "beta", false},
     {"RL0Edit", "\xCE\xBB&1:", "Label_L1", "10", TEditKind::PosReal, "lambda0", true},
     {"RL1Edit", "\xCE\xBB&2:", "Label_L2", "20", TEditKind::PosReal, "lambda1", true},
     {"RnEdit", "&n:", "RnLabel", "0", TEditKind::PosReal, "n", true}},
    {{"AalphaEdit", "&\xCE\xB1:", "", "0.05", TEditKind::Probability, "alpha", false},
     {"AbetaEdit", "&\xCE\xB2:", "ABLabel", "0.10", TEditKind::Probability, "beta", false},
     {"ADeltaEdit", "\xCE\x94:", "", "1", TEditKind::PosReal, "delta", true},
     {"AsigmaEdit", "\xCF\x83:", "", "1", TEditKind::PosReal, "sigma", true},
     {"ACellsEdit", "&Effect df+1:", "", "4", TEditKind::Integer, "levels", true},
     {"AnEdit", "&n:", "AnLabel", "10", TEditKind::PosReal, "n", true}},
    {{"Edit_CorrA", "&\xCE\xB1:", "", "0.05", TEditKind::Probability, "alpha", false},
     {"CBetaEdit", "&\xCE\xB2:", "CBLabel", "0.10", TEditKind::Probability, "beta", false},
     {"Edit_Corr1", "\xCF\x81(&0):", "Label_Rho1", "0", TEditKind::Real, "rho0", false},
     {"Edit_Corr2", "\xCF\x81(&1):", "Label_Rho2", "0.5", TEditKind::Real, "rho1", false},
     {"CNEdit", "&n:", "CNLabel", "0", TEditKind::Integer, "n", true}},
};
// clang-format on

TKeyFilter FilterOf(TEditKind kind) {
  switch (kind) {
    case TEditKind::Probability: return ProbabilityKeyFilter;
    case TEditKind::PosReal: return PosRealKeyFilter;
    case TEditKind::Integer: return IntegerKeyFilter;
    case TEditKind::Real: return RealKeyFilter;
  }
  // Reached only for a value outside the four enumerators, since the switch returns for each of
  // them.
  return RealKeyFilter;
}

// Restores the arrow however the computation ends.
struct TWaitCursor {
  // The constructor sets the wait cursor and the destructor restores it, so an exception out of
  // RunAnalysis still brings the arrow back.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  // Copying is deleted so that exactly one guard restores the cursor it set.
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

TSampleSizeForm::TSampleSizeForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Sample Size"), QStringLiteral("Sample Size"), 2000) {
  setObjectName(QStringLiteral("SampleSizeForm"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  // Pages are built 1 to 6 in tab order, so tab index p-1 holds page p; CurrentPage and
  // PageControlNamed rely on this.
  for (int p = 1; p <= 6; ++p) BuildPage(p);
  layout->addWidget(PageControl, 1);
  auto* buttons = new QHBoxLayout;
  Calc_Button = MakeActionButton(central);
  Calc_Button->setObjectName(QStringLiteral("Calc_Button"));
  Calc_Button->setMinimumWidth(110);
  buttons->addStretch(1);
  buttons->addWidget(Calc_Button);
  layout->addLayout(buttons);
  setCentralWidget(central);
  connect(Calc_Button, &QPushButton::clicked, this, &TSampleSizeForm::Calc_ButtonClick);
  connect(PageControl, &QTabWidget::currentChanged, this, &TSampleSizeForm::PageChanged);
  // Called once after connecting, so the first page's report is current and Action's state is set
  // before any tab change.
  PageChanged();
  resize(620, 400);
}

void TSampleSizeForm::BuildPage(int p) {
  // i is the zero-based index into PageRows, sample_, tails_ and RichEdit.
  const auto i = static_cast<std::size_t>(p - 1);
  auto* sheet = new QWidget(PageControl);
  sheet->setObjectName(QStringLiteral("TabSheet%1").arg(p));
  auto* row = new QHBoxLayout(sheet);

  auto* grid = new QGridLayout;
  int r = 0;
  for (const TEditRow& e : PageRows[i]) {
    auto* label = new QLabel(U(e.Label), sheet);
    if (*e.LabelName) label->setObjectName(QString::fromLatin1(e.LabelName));
    auto* edit = new QLineEdit(QString::fromLatin1(e.Text), sheet);
    edit->setObjectName(QString::fromLatin1(e.Name));
    // Records the option name on the edit; CurrentOptions itself reads the names from PageRows.
    edit->setProperty("option", QString::fromLatin1(e.Option));
    edit->setMaximumWidth(110);
    label->setBuddy(edit);
    SetKeyFilter(edit, FilterOf(e.Kind));
    if (e.Groups) edit->setProperty("groups", true);
    // Only the correlation edits have the Real kind, so only they get the "rho" property that
    // eventFilter checks.
    if (e.Kind == TEditKind::Real) edit->setProperty("rho", true);
    // The form watches each edit's events, so every focus-out goes through eventFilter.
    edit->installEventFilter(this);
    grid->addWidget(label, r, 0, Qt::AlignRight);
    grid->addWidget(edit, r, 1);
    ++r;
  }
  // An empty stretch row under the edits keeps them at the top of the page.
  grid->setRowStretch(r, 1);
  row->addLayout(grid);

  auto* groups = new QVBoxLayout;
  // Page 5 has neither group, and every later use of sample_ or tails_ checks p != 5 first.
  if (p != 5) {
    auto* sampleBox = new QGroupBox(sheet);
    // Page p gets RadioGroup(2p-1) for the sample and RadioGroup(2p) for the tails; page 3, for
    // instance, has RadioGroup5 and RadioGroup6, and UpdateVisibility finds the tails group by 2p.
    sampleBox->setObjectName(QStringLiteral("RadioGroup%1").arg(2 * p - 1));
    sample_[i] = BindOption(sampleBox, RegisteredOption(SampleSizeCommand, "sample"));
    sampleBox->setTitle(QStringLiteral("&Sample"));
    auto* tailsBox = new QGroupBox(sheet);
    tailsBox->setObjectName(QStringLiteral("RadioGroup%1").arg(2 * p));
    tails_[i] = BindOption(tailsBox, RegisteredOption(SampleSizeCommand, "tails"));
    tailsBox->setTitle(U("Tai&ls"));
    groups->addWidget(sampleBox);
    groups->addWidget(tailsBox);
    connect(sample_[i], &QButtonGroup::idClicked, this, [this, p] { UpdateVisibility(p); });
  }
  auto* power = new QCheckBox(QStringLiteral("&Power"), sheet);
  power->setObjectName(QStringLiteral("Checkbox_Power%1").arg(p));
  power->setToolTip(QStringLiteral("Power Calculation for a given n"));
  // clicked is emitted for user clicks, not for setChecked, so binding or restoring the box does
  // not relayout the page.
  connect(power, &QCheckBox::clicked, this, [this, p] { UpdateVisibility(p); });
  groups->addWidget(power);
  groups->addStretch(1);
  row->addLayout(groups);

  auto* report = new TReportView(sheet);
  report->setObjectName(QStringLiteral("RichEdit%1").arg(p));
  // RichEdit[i] is this page's report, made current by PageChanged.
  RichEdit[i] = report;
  row->addWidget(report, 1);

  // The caption comes from casting p-1 to TSampleSizePage, so that enum's order must match the tab
  // order.
  PageControl->addTab(
      sheet, QString::fromStdString(SampleSizePageCaption(static_cast<TSampleSizePage>(p - 1))));
  // The n label and edit start hidden; the labels follow the "&Sample" choice, except the
  // rates' labels, which keep their start texts until the group is clicked.
  if (p != 4) UpdateVisibility(p);
  // On page 4, where UpdateVisibility was skipped, these two lines alone hide the n row; elsewhere
  // they repeat what an unchecked Power box gives.
  PageControlNamed(p, QStringLiteral("nLabel"))->setVisible(false);
  PageControlNamed(p, QStringLiteral("nEdit"))->setVisible(false);
}

// Searches every descendant of page p's sheet for an object named either name or page prefix +
// name, ignoring case, and returns the first match or nullptr. On page 1, "BetaEdit" finds
// "MbetaEdit"; on page 6, "nLabel" finds "CNLabel".
QWidget* TSampleSizeForm::PageControlNamed(int p, const QString& name) const {
  const QWidget* sheet = PageControl->widget(p - 1);
  const QString prefixed = QString::fromLatin1(Prefixes[p - 1]) + name;
  for (QWidget* w : sheet->findChildren<QWidget*>()) {
    const QString n = w->objectName();
    if (n.compare(name, Qt::CaseInsensitive) == 0 || n.compare(prefixed, Qt::CaseInsensitive) == 0)
      return w;
  }
  return nullptr;
}

bool TSampleSizeForm::PageBuilt(int p) const {
  // A page counts as built only when its command-line name is among the choices registered for the
  // "page" option.
  for (const TChoice& c : RegisteredOption(SampleSizeCommand, "page").Choices)
    if (c.Value == PageValues[p - 1]) return true;
  return false;
}

void TSampleSizeForm::UpdateVisibility(int p) {
  const auto i = static_cast<std::size_t>(p - 1);
  auto* power =
      qobject_cast<QCheckBox*>(PageControlNamed(p, QStringLiteral("Checkbox_Power%1").arg(p)));
  const bool checked = power->isChecked();
  // Page 5 has no sample group and acts as choice 1. Elsewhere s is the checked id, which
  // QButtonGroup gives as -1 when nothing is checked.
  const int s = p == 5 ? 1 : sample_[i]->checkedId();
  // Choice 0, or no choice, hides Power, the tails group, n and beta together. With choice 1 and
  // Power checked, n shows and beta hides; unchecked, the reverse.
  const bool e = s > 0;
  if (p != 5) {
    power->setVisible(e);
    PageControlNamed(p, QStringLiteral("RadioGroup%1").arg(2 * p))->setVisible(e);
  }
  for (const char* name : {"nLabel", "nEdit"})
    PageControlNamed(p, QString::fromLatin1(name))->setVisible(checked && e);
  for (const char* name : {"BLabel", "BetaEdit"})
    PageControlNamed(p, QString::fromLatin1(name))->setVisible(!checked && e);

  auto relabel = [&](const char* name, const char* text) {
    qobject_cast<QLabel*>(PageControlNamed(p, QString::fromLatin1(name)))->setText(U(text));
  };
  // Choice 2 moves the digits in each page's pair of labels from 0 and 1 to 1 and 2. Pages 1 and 5
  // keep their labels.
  const bool two = s == 2;
  if (p == 2)
    relabel("Label_s1s2", two ? "\xCF\x83&1/\xCF\x83"
                                "2:"
                              : "\xCF\x83&0/\xCF\x83"
                                "1:");
  if (p == 3) {
    relabel("Label_P1", two ? "\xCF\x80(&1):" : "\xCF\x80(&0):");
    relabel("Label_P2", two ? "\xCF\x80(&2):" : "\xCF\x80(&1):");
  }
  if (p == 4) {
    relabel("Label_L1", two ? "\xCE\xBB&1:" : "\xCE\xBB&0:");
    relabel("Label_L2", two ? "\xCE\xBB&2:" : "\xCE\xBB&1:");
  }
  if (p == 6) {
    relabel("Label_Rho1", two ? "\xCF\x81(&1):" : "\xCF\x81(&0):");
    relabel("Label_Rho2", two ? "\xCF\x81(&2):" : "\xCF\x81(&1):");
  }
}

// One-based page number from the tab index.
int TSampleSizeForm::CurrentPage() const { return PageControl->currentIndex() + 1; }

void TSampleSizeForm::PageChanged() {
  const int p = CurrentPage();
  // The shown page's report becomes current, so shared report commands act on it.
  SetCurrentReport(RichEdit[static_cast<std::size_t>(p - 1)]);
  // A page whose computations are not in this program runs nothing.
  Calc_Button->setEnabled(PageBuilt(p));
}

TOptions TSampleSizeForm::CurrentOptions() const {
  const int p = CurrentPage();
  const auto i = static_cast<std::size_t>(p - 1);
  TOptions o;
  // The page value comes from the tab order, so the third tab gives "proportions".
  o["page"] = PageValues[i];
  if (p != 5) {
    o["sample"] = OptionText(sample_[i]);
    o["tails"] = OptionText(tails_[i]);
  }
  o["power"] = OptionText(qobject_cast<const QCheckBox*>(
      PageControlNamed(p, QStringLiteral("Checkbox_Power%1").arg(p))));
  // Option names such as "alpha" repeat across pages without clashing, since only the shown page's
  // rows are read.
  for (const TEditRow& e : PageRows[i])
    o[e.Option] = OptionText(
        qobject_cast<const QLineEdit*>(PageControlNamed(p, QString::fromLatin1(e.Name))));
  return o;
}

void TSampleSizeForm::Calc_ButtonClick() {
  const int p = CurrentPage();
  // Repeats the check behind the disabled button, returning without a run on an unbuilt page.
  if (!PageBuilt(p)) return;
  TReportView* view = RichEdit[static_cast<std::size_t>(p - 1)];
  TOutcome outcome;
  {
    TWaitCursor wait;
    // repaint() paints the window at once, under the wait cursor, before the computation holds the
    // event loop.
    repaint();
    outcome = RunAnalysis(SampleSizeCommand, CurrentOptions(), view);
  }
  // A refused input leaves the title in the page's report.
  if (outcome.Status == TOutcome::TStatus::Refused && !outcome.Report.Lines.empty()) {
    // Only the page's zoom is applied here; the window has no font steps of its own.
    view->SetReport(outcome.Report);
    if (Size != 1.0) view->ScaleReportFonts(Size, 0);
  }
}

bool TSampleSizeForm::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::FocusOut) {
    // A nonzero Code from StrToReal is taken as unreadable text.
    const std::string text = edit->text().trimmed().toStdString();
    const TRealConversion read = StrToReal(text);
    if (edit->property("rho").toBool()) {
      // A correlation of 1 or more has no Fisher z: the edit keeps the focus.
      if (read.Code != 0 || std::fabs(read.Value) >= 1) {
        Beep();
        // singleShot(0) waits until the focus change already under way has finished before giving
        // the focus back. So 1 or -1.2 is refused, while 0.99 passes.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
      }
    } else if (edit->property("groups").toBool() && read.Code == 0 && !text.empty()) {
      // Only readable, non-empty text is regrouped. Commas are removed before grouping, so text
      // that is already grouped comes back the same.
      edit->setText(QString::fromStdString(GroupThousands(RemoveCommas(text))));
    }
  }
  // The filter never consumes the event, so the edit loses focus as usual before any deferred
  // refocus.
  return TAnalysisForm::eventFilter(watched, event);
}

}  // namespace sorvel
