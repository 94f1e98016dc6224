// A window with its report above a distribution picture (Exponential, z - Score): the two
// outputs, the picture printed, copied and saved with the report, and the number boxes'
// text as options.
#pragma once

#include <string>

#include "ui/analysis_form.h"

class QBoxLayout;
class QLineEdit;

namespace sorvel {

class TPictureView;

class TPictureReportForm : public TAnalysisForm {
  Q_OBJECT
 public:
  using TAnalysisForm::TAnalysisForm;

  TReportView* RichEdit = nullptr;
  TPictureView* Image_Graph = nullptr;

  bool HasGraphic() const override;
  void PaintGraphic(QPainter& painter, const QRectF& target) const override;
  bool PrintsGraphic() const override { return true; }

  // A number box's text as an option: thousands separators out, an empty box as 0.
  static std::string Plain(const QLineEdit* edit);

 protected:
  // Makes RichEdit and Image_Graph in `parent`, the report taking two parts of the height
  // and the picture three, adds them to `row` and makes the report the current one.
  void AddReportAndPicture(QWidget* parent, QBoxLayout* row);
  // Leaving the box groups its thousands again (an empty box stays empty).
  static void RegroupOnLeaving(QLineEdit* edit);
};

}  // namespace sorvel
