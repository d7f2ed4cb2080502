// What a detection run sees of the main window: the variant list, whose calls run on the
// user-interface thread while the run waits.
#pragma once

#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/faithful/detection.h"  // VariantList
#include "mainwnd/variant_list.h"

class UiVariantList : public VariantList {
 public:
  explicit UiVariantList(CVariantList* list);
  ~UiVariantList() override;

  int Count() override;
  void InsertAt(int index, const std::string& line) override;
  void DeleteAt(int index) override;

  // From the user-interface thread when the window goes away: a call the worker is waiting for, and
  // every later one, returns at once without touching the list, so that joining the worker cannot
  // deadlock against a call queued for the thread that joins.
  void Close();
  void Open();
  bool IsClosed() const;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool closed = false;
  };
  // Runs `call` on the list's thread and waits; false when it was dropped.
  bool RunOnListThread(std::function<void(CVariantList&)> call);

  QPointer<CVariantList> m_list;
  std::shared_ptr<Shared> m_shared;
};
