// Marks the main window busy while one of its questions or dialogs is open, so that the clipboard
// viewer drops the changes of that time.
#pragma once

class ModalScope {
 public:
  explicit ModalScope(int& depth) : m_depth(depth) { ++m_depth; }
  ~ModalScope() { --m_depth; }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  int& m_depth;
};
