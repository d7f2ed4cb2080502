// The program's own caption bar: a horizontal gradient from the caption colour, brighter towards the
// middle and back again, with the window's title on it.
//
// A dialog adopts it with one call, CCaptionPainter::Install, which makes the window frameless and puts
// this bar (and a thin raised frame) around the dialog's own controls. Dragging the bar moves the
// window; the close and minimize buttons are the ones the window asks for; the keyboard works as
// before (Escape, Alt+F4). On screens of 8 bits per pixel or fewer nothing is installed and the window
// manager's caption stays.
//
// Colours come from the dialog's palette: the active caption is the Active group's Highlight with
// HighlightedText on it, the inactive caption the Inactive group's Dark with Light on it. A caption
// colour whose channels are all 0 gives a plain bar of that colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QWidget>

class QDialog;

enum class CaptionKind {
  Standard,  // dialogs with a close button at the right
  Main,      // the main window: a small icon at the left, room for three buttons at the right
  Small,     // a small caption without buttons (the About box)
};

class CCaptionPainter : public QWidget {
  Q_OBJECT

 public:
  enum Button { NoButtons = 0, CloseButton = 1, MinimizeButton = 2, MaximizeButton = 4 };

  // Whose frame a window wears: the program's own caption bar, or the window manager's frame and
  // caption (the owner tells which; the user's choice is the setting "Native frames").
  enum class Frames { Own, Native };
  static Frames FramesFor(bool nativeWanted) { return nativeWanted ? Frames::Native : Frames::Own; }

  // Installs the bar on `dialog`; nullptr when `frames` is Native or the screen has 8 bits per pixel
  // or fewer (`screenDepth` -1 asks the screen). Call it while the dialog is not shown yet (in its constructor). On its first
  // show, after the dialog's own show event, the controls move right and down by the frame and the
  // bar, and the dialog grows to match.
  static CCaptionPainter* Install(QDialog* dialog, CaptionKind kind, int buttons, Frames frames,
                                  int screenDepth = -1);
  // The bar installed on `window`, or nullptr.
  static CCaptionPainter* Of(const QWidget* window);
  // Repaints the bar of `window`, if it has one (the dialogs' DrawCaption).
  static void Draw(QWidget* window);

  // Metrics of the bar in pixels, in window coordinates, as the gradient needs them.
  struct Metrics {
    int frame = 3;        // the window's border
    int cxEdge = 2, cyEdge = 2;
    int cxSize = 18;      // width of a caption button's place
    int cxSmIcon = 16;
    int captionHeight = 18;
    int barHeight = 22;   // everything above the dialog's own controls
  };
  // Where the gradient lies for a window of width `windowWidth`.
  struct Geometry {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    int textTop = 0;
  };

  CaptionKind Kind() const { return m_kind; }
  int Buttons() const { return m_buttons; }
  const Metrics& CaptionMetrics() const { return m_metrics; }
  Geometry GradientGeometry(int windowWidth) const;
  // Whether the bar shows the active colours at this moment.
  bool ShowsActive() const { return m_bActive; }
  QFont CaptionFont() const;

  // The caption colour and its text colour of `palette`.
  static QColor CaptionColor(const QPalette& palette, bool active);
  static QColor CaptionTextColor(const QPalette& palette, bool active);
  // The gradient alone, `w` x `h`, from `base`.
  static QImage Gradient(const QColor& base, int w, int h);

  QRect CloseButtonRect() const;
  QRect MinimizeButtonRect() const;
  QRect MaximizeButtonRect() const;
  // Where the dialog's own controls begin: the frame and the bar around them, once room was made.
  QMargins ContentMargins() const;
  // True when the dialog can change its size: the bar then offers maximize and the frame resizes.
  bool Resizable() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  CCaptionPainter(QDialog* dialog, CaptionKind kind, int buttons);
  void MakeRoom();
  // A dialog with an owner is placed over its owner's middle, on the owner's screen, and says so to
  // the window manager: a window without the manager's frame is otherwise put where the manager
  // likes (the screen's corner).
  void PlaceOverOwner();
  // At the first paint, once the manager has mapped the window: a window it put elsewhere (some
  // managers place the first unframed window of a program at the screen's corner whatever it asked,
  // and do not say so) is sent to its place again.
  void CheckPlace();
  void PaintFrame(QPainter& painter, const QRect& outer) const;
  void PaintButton(QPainter& painter, const QRect& r, int which) const;
  int ButtonAt(const QPoint& pos) const;
  Qt::Edges EdgesAt(const QPoint& pos) const;
  void ToggleMaximized();

  QDialog* m_dialog;
  CaptionKind m_kind;
  int m_buttons;
  Metrics m_metrics;
  bool m_bActive = false;
  bool m_bRoomMade = false;
  QPoint m_placedAt;            // where PlaceOverOwner put the dialog
  bool m_bPlaceToCheck = false;  // until the first paint: whether the manager kept that place
  int m_nPressedButton = 0;
  bool m_bPressedOnButton = false;
  bool m_bDragging = false;
  QPoint m_dragStart;
  QPoint m_windowStart;
};
