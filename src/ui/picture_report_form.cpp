/*
 * Builds a report stacked above a distribution picture, and answers the base form's questions
 * about the picture through HasGraphic and PaintGraphic so that printing, copying and saving can
 * reach it. AddReportAndPicture has to run before either can find one: until then Image_Graph is
 * null and HasGraphic answers false.
 */
#include "ui/picture_report_form.h"

#include <QBoxLayout>
#include <QLineEdit>

#include "numerics/format.h"
#include "ui/option_binders.h"
#include "ui/picture_painter.h"
#include "ui/picture_view.h"
#include "ui/report_view.h"

namespace sorvel {

bool TPictureReportForm::HasGraphic() const { return Image_Graph && Image_Graph->HasPicture(); }

void TPictureReportForm::PaintGraphic(QPainter& painter, const QRectF& target) const {
  if (HasGraphic()) PaintPicture(painter, Image_Graph->Picture(), target);
}

std::string TPictureReportForm::Plain(const QLineEdit* edit) { return NumberOptionText(edit); }

void TPictureReportForm::AddReportAndPicture(QWidget* parent, QBoxLayout* row) {
  auto* outputs = new QVBoxLayout;
  RichEdit = new TReportView(parent);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  Image_Graph = new TPictureView(parent);
  Image_Graph->setObjectName(QStringLiteral("Image_Graph"));
  // A copy asked for from the picture view is handled by the base form's CopyGraph.
  connect(Image_Graph, &TPictureView::CopyGraphRequested, this, &TAnalysisForm::CopyGraph);
  outputs->addWidget(RichEdit, 2);
  outputs->addWidget(Image_Graph, 3);
  row->addLayout(outputs, 1);
  SetCurrentReport(RichEdit);
}

void TPictureReportForm::RegroupOnLeaving(QLineEdit* edit) {
  // The box itself is the receiver: its signal never reaches a window half destroyed.
  connect(edit, &QLineEdit::editingFinished, edit, [edit] {
    // Checked first because Plain reads an empty box as 0, which would otherwise fill the box.
    if (!edit->text().trimmed().isEmpty())
      edit->setText(QString::fromStdString(GroupThousands(Plain(edit))));
  });
}

}  // namespace sorvel
