#include "distributions/forms/geometric_form.h"

#include <QLineEdit>
#include <QSpinBox>

#include "distributions/probability_tables.h"
#include "ui/option_binders.h"

namespace sorvel {

TGeoDistForm::TGeoDistForm(QWidget* owner)
    : TProbTableForm(owner, QStringLiteral("Geometric Distribution"),
                     QStringLiteral("Geometric Form"), 2600, GeometricCommand) {
  setObjectName(QStringLiteral("GeoDistForm"));
  PEdit = AddEdit("PEdit", "pi", QString::fromUtf8("\xCF\x80:"),
                  QStringLiteral("Enter probability of occurrence"), ProbabilityKeyFilter, false);
  SpinEdit_Start = new QSpinBox(Central);
  SpinEdit_Start->setObjectName(QStringLiteral("SpinEdit_Start"));
  BindOption(SpinEdit_Start, RegisteredOption(GeometricCommand, "start"));
  SetKeyFilter(SpinEdit_Start, IntegerSpinKeyFilter);
  // Left empty, the box shows its value again.
  SpinEdit_Start->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  AddRow(QStringLiteral("&Start:"), SpinEdit_Start);
  FinishPanel();
  PEdit->setFocus();
}

void TGeoDistForm::BeforeRun() {
  // An empty start is the first trial.
  if (SpinEdit_Start->cleanText().trimmed().isEmpty()) {
    SpinEdit_Start->setValue(2);
    SpinEdit_Start->setValue(1);
  }
}

TOptions TGeoDistForm::CurrentOptions() const {
  TOptions o;
  // The heading quotes pi as typed.
  const std::string pi = PEdit->text().trimmed().toStdString();
  o["pi"] = pi.empty() ? std::string("0") : pi;
  const std::string start = SpinEdit_Start->cleanText().trimmed().toStdString();
  o["start"] = start.empty() ? std::string("1") : start;
  o["decimals"] = OptionText(DecimalSpinEdit1);
  return o;
}

}  // namespace sorvel
