// What the shell asks of the data editor. The data editor's window fills these in when
// it is registered; until then the shell's data commands stay disabled.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace sorvel {

struct TDataEditorHooks {
  std::function<bool(const QString& file)> OpenFile;  // load and show the editor
  std::function<void()> ShowEditor;                   // "&Data Editor"
  std::function<void()> NewFile;                      // "&New"
  std::function<void()> OpenDialog;                   // "&Open..."
  std::function<bool()> IsModified;                   // data set changed since last save
  std::function<bool()> SaveAs;                       // true only when the save succeeded
  std::function<void()> ProcessIf;                    // "Process &If" dialog
  // "&New", "&Open..." and "&Data Editor" from an analysis window: the editor's Return goes
  // back to caller, captioned callerName.
  std::function<void(QWidget* caller, const QString& callerName)> NewFileFor;
  std::function<void(QWidget* caller, const QString& callerName)> OpenDialogFor;
  std::function<void(QWidget* caller, const QString& callerName)> ShowEditorFor;
  bool Available() const { return static_cast<bool>(OpenFile); }
};

TDataEditorHooks& DataEditorHooks();

}  // namespace sorvel
