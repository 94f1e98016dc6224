#include "editor/autosave.h"

#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/io/file_version.h"
#include "editor/data_form.h"
#include "numerics/settings_store.h"
#include "ui/messages.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

std::int64_t NowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString TimeText(std::int64_t secondsSince1970) {
  return QDateTime::fromSecsSinceEpoch(secondsSince1970)
      .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// One run's copy in the list of copies of one file: "last changed TIME, N changes".
QString RunText(const TRecoveryInfo& info) {
  QString text = QStringLiteral("last changed %1").arg(TimeText(info.SavedAt));
  if (info.Changes >= 0)
    text += info.Changes == 1 ? QStringLiteral(", 1 change")
                              : QStringLiteral(", %1 changes").arg(info.Changes);
  return text;
}

}  // namespace

int AutosaveMinutes() {
  const auto v = Settings().Read(SettingsGroup, AutosaveMinutesKey);
  if (!v) return DefaultAutosaveMinutes;
  bool ok = false;
  const int m = QString::fromStdString(*v).toInt(&ok);
  return ok ? std::clamp(m, 0, MaxAutosaveMinutes) : DefaultAutosaveMinutes;
}

void SetAutosaveMinutes(int minutes) {
  Settings().Write(SettingsGroup, AutosaveMinutesKey,
                   std::to_string(std::clamp(minutes, 0, MaxAutosaveMinutes)));
}

int AutosaveSeconds() {
  if (const char* s = std::getenv("SORVEL_AUTOSAVE_SECONDS"); s && *s) {
    bool ok = false;
    const int v = QString::fromLatin1(s).toInt(&ok);
    if (ok && v >= 0) return v;
  }
  return AutosaveMinutes() * 60;
}

QString RecoveryFolderPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/recovery");
}

TAutosave::TAutosave(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder.toStdString(), static_cast<long>(::getpid())) {
  connect(&timer_, &QTimer::timeout, this, &TAutosave::Tick);
  OpenRecovered = [](std::unique_ptr<TDataList> list, const TRecoveryInfo& info) {
    auto* editor = static_cast<TDataForm*>(FormFor("data-editor"));
    if (!editor || !editor->OpenRecovered(std::move(list), info)) return false;
    editor->ShowDataEditor(nullptr, QStringLiteral("Main Form"));
    return true;
  };
}

TAutosave::~TAutosave() {
  if (writing_.valid()) writing_.wait();
}

void TAutosave::Start() { timer_.start(1000); }

QString TAutosave::CopyPath() const { return haveCopy_ ? Q(folder_.DataPath(id_)) : QString(); }

void TAutosave::Collect() {
  if (!writing_.valid()) return;
  const TRecoveryWriteResult r = writing_.get();
  if (r.Ok) {
    haveCopy_ = true;
    writeFailedShown_ = false;
  } else if (!haveCopy_) {
    Discard();  // the next try starts over with a new id and lock
  } else {
    copiedList_ = nullptr;  // the copy is older than the data set: try again next time
  }
  if (!r.Ok && !writeFailedShown_) {
    // Once: a full disk would otherwise bring the box back every interval.
    writeFailedShown_ = true;
    ShowWarning(QStringLiteral("The recovery copy of the unsaved changes could not be written.") +
                QStringLiteral("\n\n") + Q(r.Error));
  }
}

void TAutosave::Discard() {
  if (!id_.empty()) folder_.Discard(id_);
  id_.clear();
  haveCopy_ = false;
  copiedList_ = nullptr;
}

void TAutosave::Tick() {
  if (writing_.valid()) {
    if (writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Collect();
  }
  if (!DataEditor.FileModified) {
    // Saved, opened anew or discarded: the copy has nothing left to keep.
    if (!id_.empty()) Discard();
    changedSince_ = -1;
    return;
  }
  const int seconds = AutosaveSeconds();
  if (seconds <= 0) return;
  if (changedSince_ < 0) changedSince_ = NowMs();
  if (NowMs() - changedSince_ < std::int64_t(seconds) * 1000) return;
  const TDataList& list = DataList();
  if (haveCopy_ && copiedList_ == &list && copiedData_ == list.DataGrid.Revision() &&
      copiedDesc_ == list.DescGrid.Revision())
    return;  // nothing new since the last copy
  StartWrite();
}

void TAutosave::StartWrite() {
  // The lock of a new copy is taken on the second thread too: its sync may take a while.
  const bool claim = id_.empty();
  if (claim) id_ = folder_.NewId();
  const TDataList& list = DataList();
  TRecoveryInfo info;
  info.Original = DataEditor.DataFilename;
  // The file as this run read or last wrote it: a change by another program before the
  // copy is one the recovered data set's Save must ask about too.
  const TFileVersion& read = DataFileVersion();
  info.OriginalStamp = DataEditor.Recovered
                           ? TFileStamp{DataEditor.OriginalSize, DataEditor.OriginalModifiedNs}
                       : read.Path == DataEditor.DataFilename && !read.Path.empty()
                           ? TFileStamp{read.Size, read.ModifiedNs}
                           : FileStampOf(DataEditor.DataFilename);
  info.SavedAt = static_cast<std::int64_t>(std::time(nullptr));
  info.VarNames = DataEditor.WantVarNames;
  info.Descriptions = DataEditor.WantDescriptions;
  info.Changes = DataEditLog().UndoCount();
  // The steps since the file was saved go beside the copy, so that the recovered data set
  // can be undone back there.
  auto history =
      std::make_shared<const TEditHistory>(DataEditLog().History(list, RecoveryHistoryBytes(list)));
  // The snapshot shares the stored texts, so the window waits only for the row tables;
  // the text is made and written on a second thread.
  std::shared_ptr<TDataList> snapshot = RecoverySnapshot(list);
  copiedList_ = &list;
  copiedData_ = list.DataGrid.Revision();
  copiedDesc_ = list.DescGrid.Revision();
  changedSince_ = NowMs();
  const std::string path = folder_.DataPath(id_);
  writing_ = std::async(std::launch::async, [snapshot, history, info, path, claim, id = id_,
                                             folder = folder_]() mutable {
    if (claim && !folder.Claim(id)) {
      TRecoveryWriteResult refused;
      refused.Error = "cannot lock " + folder.LockPath(id);
      return refused;
    }
    auto writer = SystemRecoveryWriter();
    return WriteRecoveryFile(path, *snapshot, info, *writer, history.get());
  });
}

void TAutosave::Finish() {
  timer_.stop();
  if (writing_.valid()) writing_.wait();
  Collect();
  Discard();
}

void TAutosave::OfferRecovery(QWidget* parent) {
  const std::vector<std::string> orphans = folder_.Orphans();
  // What each copy says of itself, to tell apart copies of one file from several runs.
  std::vector<std::pair<std::string, TRecoveryInfo>> runs;
  for (const std::string& id : orphans) {
    TRecoveryInfo info;
    if (ReadRecoveryInfo(folder_.DataPath(id), info)) runs.emplace_back(id, std::move(info));
  }
  for (const std::string& id : orphans) {
    if (!folder_.Claim(id)) continue;  // another program took it meanwhile
    const std::string path = folder_.DataPath(id);
    auto list = std::make_unique<TDataList>();
    const TRecoveryReadResult read = ReadRecoveryFile(path, *list);
    if (read.Status == TRecoveryStatus::Unreadable) {
      folder_.Release(id);  // kept for a later start
      ShowWarning(Q(read.Error));
      continue;
    }
    if (read.Status != TRecoveryStatus::Ok) {
      const std::string aside = folder_.SetAside(
          id, read.Status == TRecoveryStatus::Damaged ? std::string("damaged")
                                                      : "version-" + std::to_string(read.Version));
      if (aside.empty()) folder_.Release(id);
      ShowWarning(Q(read.Error) + QStringLiteral("\n\n") +
                  (aside.empty() ? QStringLiteral("It was left where it is.")
                                 : QStringLiteral("It was kept as %1.").arg(Q(aside))));
      continue;
    }
    const TRecoveryInfo& info = read.Info;
    const QString file =
        info.Original.empty() ? QStringLiteral("a new data set") : Q(info.Original);
    const QString time = TimeText(info.SavedAt);
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QStringLiteral("Recover unsaved changes to %1 from %2?").arg(file, time),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("RecoveryQuestion"));
    QPushButton* later = box.addButton(QStringLiteral("&Later"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(later);
    const TFileStamp now = FileStampOf(info.Original);
    QStringList notes;
    if (!info.Original.empty() && !now.Exists() && info.OriginalStamp.Exists())
      notes << QStringLiteral("The file has been deleted since. Save writes it again.");
    else if (!info.Original.empty() && now != info.OriginalStamp)
      notes << QStringLiteral("The file has changed since. Save asks before replacing it.");
    // Several runs left copies of this file: which run this one came from.
    QStringList others;
    for (const auto& [otherId, other] : runs)
      if (otherId != id && !info.Original.empty() && other.Original == info.Original &&
          QFile::exists(Q(folder_.DataPath(otherId))))
        others << QStringLiteral("Another run's copy: ") + RunText(other) + QLatin1Char('.');
    if (!others.isEmpty())
      notes << QStringLiteral("This copy: ") + RunText(info) + QLatin1Char('.') << others;
    if (!notes.isEmpty()) box.setInformativeText(notes.join(QLatin1Char('\n')));
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::No)) {
      folder_.Discard(id);
      continue;
    }
    if (box.clickedButton() != box.button(QMessageBox::Yes)) {
      folder_.Release(id);
      continue;
    }
    // The edit log beside the copy, checked against it: without it the data set comes back
    // without its undo history, and a message says why.
    const TRecoveredHistory history = ReadRecoveryHistory(path, read, *list);
    TRecoveryInfo opened = info;
    opened.History = history.History;
    if (!OpenRecovered(std::move(list), opened)) {
      folder_.Release(id);
      continue;
    }
    // The copy is this run's now: the next autosave replaces it, a save removes it.
    if (!id_.empty()) Discard();
    id_ = id;
    haveCopy_ = true;
    copiedList_ = &DataList();
    copiedData_ = DataList().DataGrid.Revision();
    copiedDesc_ = DataList().DescGrid.Revision();
    changedSince_ = NowMs();
    if (!history.Message.empty()) ShowWarning(Q(history.Message));
    break;  // one data set at a time: the others wait for the next start
  }
}

}  // namespace sorvel
