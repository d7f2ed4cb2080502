// The clipboard viewer: text that another program copies becomes the source.
#include "controls/toolbar_ex.h"
#include "mainwnd/main_dlg.h"
#include "ui/clipboard.h"

void CMainDlg::JoinViewer() {
  m_nViewerState = 0;
  QObject::disconnect(m_viewerConnection);
  // Joining loads nothing: only the changes after it count.
  m_viewerConnection = connect(&Clipboard::Instance(), &Clipboard::Changed, this, &CMainDlg::OnClipboardChange);
  m_nViewerState = 1;
  m_bViewerJoined = 1;
}

void CMainDlg::LeaveViewer() {
  QObject::disconnect(m_viewerConnection);
  m_viewerConnection = {};
  m_bViewerJoined = 0;
}

void CMainDlg::OnClipboardChange() {
  if (m_nViewerState == 0) return;
  Clipboard& clipboard = Clipboard::Instance();
  if (!clipboard.HasText()) return;
  // Our own write: the marker says so even when the change is reported after the write has ended.
  if (m_nViewerState == 2 || clipboard.HoldsOwnWrite()) return;
  if (ModalOpen()) return;
  if (!m_pToolBar->IsButtonEnabled(cmd::kFromClipboard)) return;
  // Load after this handler has returned; a change that finds the window busy by then is dropped too.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (m_bDestroyed || m_nViewerState != 1 || ModalOpen() ||
            !m_pToolBar->IsButtonEnabled(cmd::kFromClipboard))
          return;
        OnCommand(cmd::kFromClipboard);
      },
      Qt::QueuedConnection);
}

void CMainDlg::OnFromClipboard() {
  m_nViewerState = 0;
  LoadFrom(Entry::Clipboard);
  m_nViewerState = 1;
}
