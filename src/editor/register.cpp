/*
 * Registers the data editor as a form created on first need and fills the shared editor hooks with
 * calls into it. The hooks that take no caller pass a null caller and 'Main Form' to the
 * per-caller versions. The blank-comma question is answered with a yes/no box.
 */
#include "editor/register.h"

#include <QApplication>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "editor/data_form.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// The editor, created on first need.
TDataForm* Editor() { return static_cast<TDataForm*>(FormFor("data-editor")); }

void ShowFromMain(TDataForm* editor) {
  editor->ShowDataEditor(nullptr, QStringLiteral("Main Form"));
}

}  // namespace

void RegisterDataForms() {
  // Editor() looks the form up under this same name, so the registration has to exist before any
  // hook runs.
  RegisterForm("data-editor", [](QWidget* owner) { return new TDataForm(owner); });
  TDataEditorHooks& hooks = DataEditorHooks();
  hooks.OpenFile = [](const QString& file) {
    TDataForm* editor = Editor();
    const bool ok = editor->FileToDataGrid(file);
    // The editor is shown only after a successful load; a failed load returns false and the editor
    // stays hidden.
    if (ok) ShowFromMain(editor);
    return ok;
  };
  hooks.ShowEditorFor = [](QWidget* caller, const QString& name) {
    Editor()->ShowDataEditor(caller, name);
  };
  hooks.NewFileFor = [](QWidget* caller, const QString& name) {
    TDataForm* editor = Editor();
    editor->New();
    editor->ShowDataEditor(caller, name);
  };
  hooks.OpenDialogFor = [](QWidget* caller, const QString& name) {
    TDataForm* editor = Editor();
    // The editor is shown only when OpenClick returns true.
    if (editor->OpenClick()) editor->ShowDataEditor(caller, name);
  };
  hooks.ShowEditor = [] { ShowFromMain(Editor()); };
  // These look up DataEditorHooks() when they are called, so they use whatever NewFileFor and
  // OpenDialogFor hold at that moment.
  hooks.NewFile = [] { DataEditorHooks().NewFileFor(nullptr, QStringLiteral("Main Form")); };
  hooks.OpenDialog = [] { DataEditorHooks().OpenDialogFor(nullptr, QStringLiteral("Main Form")); };
  hooks.IsModified = [] { return DataEditor.FileModified; };
  hooks.SaveAs = [] { return Editor()->SaveAs(); };
  // Over the window it was asked from, which keeps the keyboard when the dialog closes.
  hooks.ProcessIf = [] { Editor()->ProcessIfOver(QApplication::activeWindow()); };
  SetBlankCommaQuestion([] { return AskYesNo(QString::fromLatin1(BlankCommasQuestion)); });
}

}  // namespace sorvel
