// Autosave: while the data set has unsaved changes, a recovery copy every few minutes in
// the user's data folder; and at start, the copies a run that did not exit cleanly left.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "data/io/recovery.h"

class QWidget;

namespace sorvel {

// Settings: the minutes between recovery copies, 0 for none.
inline constexpr const char* AutosaveMinutesKey = "AutosaveMinutes";
inline constexpr int DefaultAutosaveMinutes = 2;
inline constexpr int MaxAutosaveMinutes = 24 * 60;
int AutosaveMinutes();
void SetAutosaveMinutes(int minutes);
// The seconds between copies: the setting, or SORVEL_AUTOSAVE_SECONDS when set (the
// program's own tests wait seconds, not minutes); 0 for none.
int AutosaveSeconds();
// AppDataLocation/recovery.
QString RecoveryFolderPath();

class TAutosave : public QObject {
  Q_OBJECT
 public:
  explicit TAutosave(const QString& folder, QObject* parent = nullptr);
  ~TAutosave() override;

  // Looks once a second; the copy is written when the interval has passed since the data
  // set was first changed (or since the last copy) and it changed since the last copy.
  void Start();
  // A clean exit: waits for a write under way and removes this run's copy.
  void Finish();
  // The recovery question for each copy a run that did not exit cleanly left; the one
  // recovered (Yes) becomes this run's own copy.
  void OfferRecovery(QWidget* parent);

  // How Yes opens the recovered data set (the data editor's OpenRecovered unless a test
  // gives its own); false when the user kept the data set in place.
  std::function<bool(std::unique_ptr<TDataList>, const TRecoveryInfo&)> OpenRecovered;

  // This run's copy (empty when none was written).
  QString CopyPath() const;
  // One look, as the timer makes it (tests).
  void Tick();

 private:
  void StartWrite();
  void Collect();  // the result of a finished write
  void Discard();

  TRecoveryFolder folder_;
  QTimer timer_;
  std::string id_;  // this run's copy, once claimed
  std::future<TRecoveryWriteResult> writing_;
  bool haveCopy_ = false;
  std::int64_t changedSince_ = -1;  // ms clock: when unsaved changes began or were last copied
  // The data set the last copy holds (the list and its grids' revisions).
  const void* copiedList_ = nullptr;
  std::uint64_t copiedData_ = 0, copiedDesc_ = 0;
  bool writeFailedShown_ = false;
};

}  // namespace sorvel
