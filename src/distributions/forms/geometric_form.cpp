/*
 * Builds the geometric table window: an edit for pi and a Start spin box whose option binding
 * reads an emptied box as the first trial, "1". BeforeRun puts 1 back into an emptied box before a
 * run, so the box shows the same start that the binding reports.
 */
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
  // An emptied start box is the first trial.
  AddBinding({"start",
              [box = SpinEdit_Start] {
                const std::string start = box->cleanText().trimmed().toStdString();
                return start.empty() ? std::string("1") : start;
              },
              [box = SpinEdit_Start](const std::string& text) { SetOptionText(box, text); },
              {}});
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
    // Stepping through 2 makes setting 1 a real change even when the held value already is 1, so
    // the box shows 1 again and its change signal fires.
    SpinEdit_Start->setValue(2);
    SpinEdit_Start->setValue(1);
  }
}

}  // namespace sorvel
