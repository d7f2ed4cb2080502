// What a detection worker sees of the main window: the variant list, whose calls run on the
// user-interface thread while the worker waits, and the scheme names of the combo, taken before the run.
#pragma once

#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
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

// The combo's item texts as Windows-1251 (item 0 is "Auto"), looked up in the scheme store by name.
class SchemeSnapshot : public SchemeSource {
 public:
  explicit SchemeSnapshot(std::vector<std::string> items) : m_items(std::move(items)) {}
  int ItemCount() override { return static_cast<int>(m_items.size()); }
  bool ItemText(int index, std::string& name) override;
  bool FindVariantByName(const std::string& name, std::string& variant) override;

 private:
  std::vector<std::string> m_items;
};
