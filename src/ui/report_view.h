// A report shown in a rich-text control: each line a paragraph, each run a fragment
// with its font family, size, bold, underline and colour. The user may edit it; the
// document is read back into a report for saving and printing, so edits are kept.
#pragma once

#include <QTextEdit>
#include <cstddef>
#include <memory>
#include <vector>

#include "output/report.h"

class QContextMenuEvent;
class QMenu;
class QTextDocument;

namespace sorvel {

// Tabs stay in the text; each line's tab stops stand every 8 of its characters, at least a
// space past the text before them.
void ReportToDocument(const TReport& report, QTextDocument& document);
TReport DocumentToReport(const QTextDocument& document);
// Every font size n becomes round(factor * n) + delta points, at least 1.
void ScaleDocumentFonts(QTextDocument& document, double factor, int delta);

class TReportView : public QTextEdit {
  Q_OBJECT
 public:
  explicit TReportView(QWidget* parent = nullptr);
  void SetReport(const TReport& report);
  // The report as the user sees it now; the lines of its tables that the user left as
  // they were are still the tables' (for the documents with real tables).
  TReport Report() const;
  void ClearReport();
  // Keeps the first visible line and the caret in place.
  void ScaleReportFonts(double factor, int delta);
  // The report's pop-up menu ("&Undo", "Cu&t", "&Copy", "&Paste", "&Delete",
  // "Select &All"), each item enabled as the report's state allows; the caller owns it.
  QMenu* CreatePopupMenu();
  void DeleteSelection();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct TTableLine {
    std::size_t Line;
    std::size_t TextHash;  // the line's text when it was set
    std::shared_ptr<const TReportTableLayout> Table;
  };
  std::vector<TTableLine> tableLines_;
};

}  // namespace sorvel
