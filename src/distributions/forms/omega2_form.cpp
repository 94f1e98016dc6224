/*
 * Builds a window that takes four figures of an analysis-of-variance table in typed boxes for the
 * omega-squared command's options, and runs that command into one report view. Unlike the table
 * windows, it hands its view to RunAnalysis instead of writing the outcome itself. Activating the
 * window makes that view the current report again.
 */
#include "distributions/forms/omega2_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "distributions/forms/typed_boxes.h"

namespace sorvel {

TOmega2form::TOmega2form(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Omega-Squared Calculation"), QStringLiteral("w^2 Form"),
                    1500) {
  setObjectName(QStringLiteral("Omega2form"));
  keepReportOnRefusal_ = true;  // a refused input leaves the last report
  const char* command = OmegaSquaredCommand;
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  auto* boxes = new QGridLayout;
  // Each typed box takes grid row 0 to 3 with its label, the option name under the command and a
  // positive-real key filter, so no box accepts a minus sign.
  Edit_SSE = AddTypedBox(*this, boxes, 0, central, command, "ss-effect", "Edit_SSE",
                         QStringLiteral("SS(&Effect):"), QStringLiteral("Sum of Squares of Effect"),
                         PosRealKeyFilter);
  Edit_df = AddTypedBox(*this, boxes, 1, central, command, "df-effect", "Edit_df",
                        QStringLiteral("&df(Effect):"),
                        QStringLiteral("Degrees of Freedom of Effect"), PosRealKeyFilter);
  Edit_SST = AddTypedBox(*this, boxes, 2, central, command, "ss-total", "Edit_SST",
                         QStringLiteral("SS(&Total):"), QStringLiteral("Total Sum of Squares"),
                         PosRealKeyFilter);
  Edit_MSR =
      AddTypedBox(*this, boxes, 3, central, command, "mse", "Edit_MSR", QStringLiteral("&MSE:"),
                  QStringLiteral("Mean-Square Residual"), PosRealKeyFilter);
  // The boxes sit left and the button column right, and the trailing stretch keeps both at their
  // natural width.
  top->addLayout(boxes);
  auto* buttons = new QVBoxLayout;
  CalcButton = MakeActionButton(central);
  CalcButton->setObjectName(QStringLiteral("CalcButton"));
  buttons->addWidget(CalcButton);
  buttons->addStretch(1);
  top->addLayout(buttons);
  top->addStretch(1);
  outer->addLayout(top);
  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  outer->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);
  connect(CalcButton, &QPushButton::clicked, this, &TOmega2form::CalcButtonClick);
  // The window draws no graphic, so Copy Graph is hidden.
  CopyGraphAction->setVisible(false);
  Edit_SSE->setFocus();
  resize(460, 360);
}

void TOmega2form::CalcButtonClick() {
  // The report view goes to RunAnalysis, so the form writes nothing after the run itself.
  RunAnalysis(OmegaSquaredCommand, CurrentOptions(), RichEdit);
}

bool TOmega2form::event(QEvent* e) {
  // Whichever window was brought to the front last has its view made the current report, so shared
  // report commands act on it; the event still goes on to the base class.
  if (e->type() == QEvent::WindowActivate) SetCurrentReport(RichEdit);
  return TAnalysisForm::event(e);
}

}  // namespace sorvel
