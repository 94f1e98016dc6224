/*
 * Answers distribution questions from a model that SetAnalysis builds from another analysis's
 * sample options. Until SetAnalysis runs, answers come from a default TDistCalcModel. The Want and
 * Display groups decide, through Relabel, the labels and the value box's key filter. Action
 * validates the window's bound options merged with the sample's, computes from the stored model,
 * and puts the two answers into read-only boxes. ShownLines turns the titles, labels and boxes
 * back into text lines.
 */
#include "quality/forms/dist_calc_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "data/rules.h"
#include "numerics/keyfilters.h"
#include "shell/analysis_registry.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"

namespace sorvel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Cuts every connection from a child to this form before the QObject base destroys the children. A
// signal sent during that teardown therefore cannot reach Relabel or Button_ActionClick on a
// half-destroyed form.
TForm_DistCalc::~TForm_DistCalc() {
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

TForm_DistCalc::TForm_DistCalc(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Distribution Calculations"),
                    QStringLiteral("Distribution Calculations"), DistCalcHelpTopic) {
  setObjectName(QStringLiteral("Form_DistCalc"));
  // No report and no picture: the answers stand in their boxes.
  for (QAction* a : {SaveAsAction, PrintAction, CopyGraphAction}) a->setVisible(false);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  Label_DistTitle = new QLabel(QStringLiteral("Distribution:"), central);
  Label_DistTitle->setObjectName(QStringLiteral("Label_DistTitle"));
  // Both titles start as placeholders; SetAnalysis replaces them with the model's titles.
  Label_MeasureTitle = new QLabel(QStringLiteral("Distribution:"), central);
  Label_MeasureTitle->setObjectName(QStringLiteral("Label_MeasureTitle"));
  layout->addWidget(Label_DistTitle);
  layout->addWidget(Label_MeasureTitle);

  auto* radios = new QHBoxLayout;
  WantRadioGroup = new QGroupBox(central);
  WantRadioGroup->setObjectName(QStringLiteral("WantRadioGroup"));
  // The checked button id is cast straight to TDistWant in Relabel, and likewise to TDistDisplay
  // for Display. The binder's ids must therefore match those enums.
  Want = BindOption(*this, WantRadioGroup,
                    RegisteredOption(DistributionCalculationsCommand, "want"), QLatin1Char('W'));
  RadioGroup_Display = new QGroupBox(central);
  RadioGroup_Display->setObjectName(QStringLiteral("RadioGroup_Display"));
  Display =
      BindOption(*this, RadioGroup_Display,
                 RegisteredOption(DistributionCalculationsCommand, "display"), QLatin1Char('D'));
  radios->addWidget(WantRadioGroup);
  radios->addWidget(RadioGroup_Display);
  layout->addLayout(radios);

  auto* grid = new QGridLayout;
  // Every box starts at "0". Only the value box is editable; the two answer boxes are filled by
  // Button_ActionClick.
  auto box = [&](const char* name, bool readOnly) {
    auto* e = new QLineEdit(QStringLiteral("0"), central);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setMinimumWidth(160);
    return e;
  };
  Edit_Value = box("Edit_Value", false);
  Edit_Value->setToolTip(QStringLiteral("Enter X-value Here"));
  // The value as typed (the report quotes it); an emptied box is 0.
  AddBinding({"value",
              [e = Edit_Value] {
                const std::string value = e->text().trimmed().toStdString();
                return value.empty() ? std::string("0") : value;
              },
              [e = Edit_Value](const std::string& text) { SetOptionText(e, text); },
              {}});
  Edit_Result = box("Edit_Result", true);
  Edit_Observed = box("Edit_Observed", true);
  Label_Value = new QLabel(central);
  Label_Value->setBuddy(Edit_Value);
  Label_Result = new QLabel(central);
  Label_Observed = new QLabel(central);
  Label_Dtype = new QLabel(central);
  Label_Dtype->setObjectName(QStringLiteral("Label_Dtype"));
  grid->addWidget(Label_Value, 0, 0, Qt::AlignRight);
  grid->addWidget(Edit_Value, 0, 1);
  grid->addWidget(Label_Dtype, 0, 2);
  grid->addWidget(Label_Result, 1, 0, Qt::AlignRight);
  grid->addWidget(Edit_Result, 1, 1);
  grid->addWidget(Label_Observed, 2, 0, Qt::AlignRight);
  grid->addWidget(Edit_Observed, 2, 1);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);

  auto* bottom = new QHBoxLayout;
  DecimalSpinEdit1 = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit1"));
  // The decimals value is not kept in a member. It reaches the computation only through
  // BoundOptions in CurrentOptions.
  BindOption(*this, DecimalSpinEdit1,
             RegisteredOption(DistributionCalculationsCommand, "decimals"));
  SetKeyFilter(DecimalSpinEdit1, IntegerKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("Decimal:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit1);
  Button_Action = MakeActionButton(central);
  BitBtn1 = new QPushButton(QStringLiteral("Close"), central);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  bottom->addWidget(decimalsLabel);
  bottom->addWidget(DecimalSpinEdit1);
  bottom->addStretch(1);
  bottom->addWidget(Button_Action);
  bottom->addWidget(BitBtn1);
  layout->addLayout(bottom);
  layout->addStretch(1);
  setCentralWidget(central);

  connect(Button_Action, &QPushButton::clicked, this, &TForm_DistCalc::Button_ActionClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  // A choice set relabels the window (also from options); the user's click recomputes.
  for (QButtonGroup* g : {Want, Display}) {
    connect(g, &QButtonGroup::idToggled, this, [this](int, bool on) {
      if (on) Relabel();
    });
    // idToggled also fires when options set a button, and it fires once for the button that turns
    // off, hence the "on" test above. idClicked fires only for the user, so loading options
    // relabels without computing.
    connect(g, &QButtonGroup::idClicked, this, &TForm_DistCalc::Button_ActionClick);
  }
  // Runs once so the labels and key filter match the initially checked buttons.
  Relabel();
  resize(560, 330);
}

// Reads the current choices and fills the four labels from DistCalcLabels. It then resets the
// value box's key filter, since the kind of entry allowed follows the choice.
void TForm_DistCalc::Relabel() {
  const auto want = static_cast<TDistWant>(Want->checkedId());
  const auto display = static_cast<TDistDisplay>(Display->checkedId());
  const TDistCalcLabels l = DistCalcLabels(want, display);
  Label_Value->setText(Q(l.Value));
  Label_Result->setText(Q(l.Result));
  Label_Observed->setText(Q(l.Observed));
  Label_Dtype->setText(Q(l.Dtype));
  // A plain proportion lies between 0 and 1; everything else is any number.
  SetKeyFilter(Edit_Value, WantsValue(want) && display == TDistDisplay::Proportion
                               ? TKeyFilter(ProbabilityKeyFilter)
                               : TKeyFilter(RealKeyFilter));
}

// The model is reset first, so a failed validation or fit leaves the default model with its
// titles. The fit's own error text is dropped here; only a transformation message is shown.
void TForm_DistCalc::SetAnalysis(const TOptions& sampleOptions) {
  sample_ = sampleOptions;
  model_ = TDistCalcModel{};
  const TAnalysis* analysis = AnalysisRegistry().Find(DistributionCalculationsCommand);
  const TValidation v = ValidateOptions(*analysis, sample_, &DataList());
  std::string transformError, error;
  // The transformation message is shown only when the fit succeeds and still reports one. After
  // it, the editor's transformation is switched off.
  if (v.Ok &&
      DistCalcModelFrom(v.Values, DataList(), CurrentDataRules(), model_, transformError, error) &&
      !transformError.empty()) {
    ShowInfo(Q(transformError));
    EditorTransformOff();  // as its message says
  }
  // An empty measure title falls back to the placeholder, so the label is never blank.
  Label_DistTitle->setText(Q(model_.DistTitle));
  Label_MeasureTitle->setText(
      Q(model_.MeasureTitle.empty() ? "Distribution:" : model_.MeasureTitle));
}

TOptions TForm_DistCalc::CurrentOptions() const {
  // The window's own controls over the analysed sample's options.
  TOptions o = BoundOptions();
  // Range insert never overwrites a key already present. A key in both sets therefore keeps the
  // window control's value, and the sample supplies only the keys the window lacks.
  o.insert(sample_.begin(), sample_.end());
  return o;
}

// Each click validates afresh against the current data list. The model itself is not refitted;
// only SetAnalysis does that.
void TForm_DistCalc::Button_ActionClick() {
  const TAnalysis* analysis = AnalysisRegistry().Find(DistributionCalculationsCommand);
  const TValidation v = ValidateOptions(*analysis, CurrentOptions(), &DataList());
  // An entry that is no number yet answers as a proportion out of range does.
  TDistCalcTexts texts{DistCalcErrorText, DistCalcErrorText};
  // When validation fails, both boxes keep DistCalcErrorText.
  if (v.Ok) {
    const TDistCalcInputs in = DistCalcInputsFrom(v.Values);
    texts = DistCalcAnswerTexts(ComputeDistCalc(model_, in), in);
  }
  Edit_Result->setText(Q(texts.Result));
  Edit_Observed->setText(Q(texts.Observed));
}

// The text helper treats any widget that is not a QLabel as a QLineEdit, so only labels and line
// edits may be passed.
std::vector<std::string> TForm_DistCalc::ShownLines() const {
  auto text = [](const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().toStdString();
    return static_cast<const QLineEdit*>(w)->text().trimmed().toStdString();
  };
  // Returns five lines: the two titles, then label plus value (with the Dtype label appended only
  // when it is not empty), then label plus result, then label plus observed answer.
  const std::string dtype = text(Label_Dtype);
  return {text(Label_DistTitle), text(Label_MeasureTitle),
          text(Label_Value) + " " + text(Edit_Value) + (dtype.empty() ? "" : " " + dtype),
          text(Label_Result) + " " + text(Edit_Result),
          text(Label_Observed) + " " + text(Edit_Observed)};
}

}  // namespace sorvel
