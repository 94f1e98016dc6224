#include "distributions/forms/random_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/report_view.h"

namespace sorvel {

namespace {

// Enter in an empty box goes on to "&Action", which beeps, instead of putting the value
// back first; leaving the box still puts it back.
class TSequenceSpinEdit : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && text().trimmed().isEmpty()) {
      e->ignore();
      return;
    }
    QSpinBox::keyPressEvent(e);
  }
};

}  // namespace

TRandomForm::TRandomForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Random Sequences"), QStringLiteral("Random Numbers"),
                    1900) {
  setObjectName(QStringLiteral("RandomForm"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  auto* grid = new QGridLayout;
  auto spin = [&](const char* name, const char* option, const QString& label, int gridRow) {
    auto* s = new TSequenceSpinEdit(central);
    s->setObjectName(QString::fromLatin1(name));
    BindOption(*this, s, RegisteredOption(RandomSequencesCommand, option));
    // Left empty, the box shows its value again.
    s->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    auto* l = new QLabel(label, central);
    l->setBuddy(s);
    grid->addWidget(l, gridRow, 0, Qt::AlignRight);
    grid->addWidget(s, gridRow, 1);
    return s;
  };
  SpinEdit_From = spin("SpinEdit_From", "from", QStringLiteral("&From:"), 0);
  SpinEdit_To = spin("SpinEdit_To", "to", QStringLiteral("&To:"), 1);
  SpinEdit_Times = spin("SpinEdit_Times", "times", QStringLiteral("T&imes:"), 2);
  top->addLayout(grid);
  auto* output = new QGroupBox(central);
  output->setObjectName(QStringLiteral("RadioGroup_Output"));
  RadioGroup_Output = BindOption(
      *this, output, RegisteredOption(RandomSequencesCommand, "sequence-display"), QChar('S'));
  top->addWidget(output);
  // The seed of the last run, so that its command line repeats what the window showed (each
  // Action takes the clock's again).
  AddBinding({"seed",
              [this] { return seed_ ? std::to_string(*seed_) : std::string(); },
              [this](const std::string& text) {
                try {
                  seed_ =
                      text.empty() ? std::nullopt : std::optional<std::uint64_t>(std::stoull(text));
                } catch (const std::exception&) {
                  seed_.reset();
                }
              },
              {}});
  CalcButton = MakeActionButton(central);
  CalcButton->setObjectName(QStringLiteral("CalcButton"));
  top->addWidget(CalcButton, 0, Qt::AlignTop);
  top->addStretch(1);
  column->addLayout(top);
  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  column->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);
  CopyGraphAction->setVisible(false);
  std::tie(IncreaseFontAction, DecreaseFontAction) =
      AddFontCommands([this] { IncreaseFont(); }, [this] { DecreaseFont(); }, RichEdit);
  connect(CalcButton, &QPushButton::clicked, this, &TRandomForm::CalcButtonClick);
  resize(560, 440);
  setMinimumWidth(std::max(minimumSizeHint().width(), width()));
}

void TRandomForm::CalcButtonClick() {
  for (const QSpinBox* s : {SpinEdit_From, SpinEdit_To, SpinEdit_Times})
    if (s->text().trimmed().isEmpty()) {
      Beep();
      return;
    }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Each run starts the generator from the clock; the window keeps the seed it took.
  seed_ = ClockSeed();
  const bool rows = RadioGroup_Output->checkedId() == 0;
  RichEdit->setLineWrapMode(rows ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  RichEdit->setHorizontalScrollBarPolicy(rows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  RichEdit->setUpdatesEnabled(false);
  TOutcome outcome = RunAnalysis(RandomSequencesCommand, CurrentOptions(), nullptr);
  if (outcome.Status == TOutcome::TStatus::Ok) {
    // Written at zoom 1 and the initial sizes; the window's zoom and font steps on top.
    // The view stays at the start: scrolling to the end would lay out every line at once.
    for (TReportLine& line : outcome.Report.Lines)
      for (TRun& r : line.Runs)
        r.Style.Size = std::max(
            1, static_cast<int>(std::lround(r.Style.Size * Size)) + BodySize - RandomBodySize);
    RichEdit->SetReport(outcome.Report);
  }
  RichEdit->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TRandomForm::IncreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, 1); }

void TRandomForm::DecreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, -1); }

}  // namespace sorvel
