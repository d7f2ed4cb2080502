/*
 * Carries list calls from a worker thread to the thread that owns the widget and blocks the worker
 * until they have run. Count, InsertAt and DeleteAt go through RunOnListThread, which queues a
 * lambda and waits on Shared's condition variable. Both sides hold Shared by shared_ptr, so it
 * outlives whichever ends first. After Close, calls are dropped until Open.
 */
#include "mainwnd/run_bridge.h"

#include <QMetaObject>
#include <QThread>


UiVariantList::UiVariantList(CVariantList* list) : m_list(list), m_shared(std::make_shared<Shared>()) {}

UiVariantList::~UiVariantList() { Close(); }

void UiVariantList::Close() {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  m_shared->closed = true;
  m_shared->done.notify_all();
}

void UiVariantList::Open() {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  m_shared->closed = false;
}

bool UiVariantList::IsClosed() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->closed;
}

bool UiVariantList::RunOnListThread(std::function<void(CVariantList&)> call) {
  CVariantList* list = m_list.data();
  if (!list || IsClosed()) return false;
  // Queuing here would block the very thread that has to run the call.
  if (QThread::currentThread() == list->thread()) {
    call(*list);
    return true;
  }
  struct Call {
    bool finished = false;
    bool abandoned = false;
  };
  auto state = std::make_shared<Call>();
  auto shared = m_shared;
  QPointer<CVariantList> target = list;
  // Queued to the list: Qt drops the call if the list is destroyed before it runs.
  QMetaObject::invokeMethod(
      list,
      [state, shared, target, call = std::move(call)] {
        {
          std::lock_guard<std::mutex> lock(shared->mutex);
          if (shared->closed || state->abandoned) return;
        }
        // Runs with the mutex free: it is not recursive, and a call that led to Close or IsClosed
        // would lock it again.
        if (target) call(*target);
        std::lock_guard<std::mutex> lock(shared->mutex);
        state->finished = true;
        shared->done.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->done.wait(lock, [&] { return state->finished || shared->closed; });
  // Keeps a call still in the queue from running late if Open clears closed before Qt delivers it.
  if (!state->finished) state->abandoned = true;
  return state->finished;
}

int UiVariantList::Count() {
  // Stays 0 when the call is dropped, the same answer as for an empty list.
  int count = 0;
  RunOnListThread([&count](CVariantList& list) { count = list.count(); });
  return count;
}

void UiVariantList::InsertAt(int index, const std::string& line) {
  // Success does not mean a new row: InsertLine leaves out a line whose sample is already listed.
  RunOnListThread([index, line](CVariantList& list) { list.InsertLine(index, line); });
}

void UiVariantList::DeleteAt(int index) {
  RunOnListThread([index](CVariantList& list) { list.DeleteLine(index); });
}
