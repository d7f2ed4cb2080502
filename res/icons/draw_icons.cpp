// Draws the program's bundled icons into this folder: `veltrix_draw_icons <folder>`.
// The images are committed; run this only to change them.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, bool hot)>;

// Returns a hot colour unchanged; otherwise keeps the hue and takes 6/10 of the saturation and
// 9/10 of the value. QColor(40, 150, 60) has saturation 187 and value 150 and comes out with 112
// and 135.
QColor Tone(const QColor& c, bool hot) { return hot ? c : QColor::fromHsv(c.hsvHue(), c.hsvSaturation() * 6 / 10, std::min(255, c.value() * 9 / 10)); }

// Gives each icon a new image and painter, so pens, brushes and transforms left by one drawing do
// not reach the next. A file that cannot be written, as when the folder does not exist, is
// reported and the run goes on.
void Save(const QString& dir, int id, int size, const Draw& draw, bool hot = true) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before painting.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Pen widths and font sizes scale too: at size 16 the factor is 0.5, and a pen of 3.2 draws 1.6
  // pixels wide.
  p.scale(size / 32.0, size / 32.0);  // every icon is drawn on a 32 x 32 grid
  draw(p, hot);
  p.end();
  const QString path = QStringLiteral("%1/%2.png").arg(dir).arg(id);
  if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A sheet with its top right corner folded over by 6 units. For QRectF(5, 3, 18, 24) the right
// edge is 23, so the cut runs from (17, 3) to (23, 9), and the two lines at the end close the fold
// at (17, 9).
void Page(QPainter& p, const QRectF& r, bool hot) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 6, r.top());
  path.lineTo(r.right(), r.top() + 6);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(90, 90, 100), 1.4));
  p.setBrush(hot ? QColor(255, 255, 255) : QColor(240, 240, 236));
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
  p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

// Text lines for a Page given the same rectangle, at most n of them: the first lies 10 below the
// top, clear of the fold, the next ones 4 apart, and none comes closer than 3 to the bottom. For
// QRectF(5, 3, 18, 24) and n = 4 they fall at 13, 17 and 21; 25 is past 24 and ends the loop.
// Every second line is 3 shorter.
void Lines(QPainter& p, const QRectF& r, int n, const QColor& c) {
  p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < n; ++i) {
    const double y = r.top() + 10 + i * 4.0;
    if (y > r.bottom() - 3) break;
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - (i % 2 ? 6 : 3), y));
  }
}

// The size is in pixels of the 32-unit grid, so the screen's resolution does not matter. Where
// DejaVu Sans is not installed Qt substitutes another font, and the images come out different.
void Letter(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int px, bool bold = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(px);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

// The rim is derived from the fill, so a colour dimmed by Tone gets a matching outline.
void Disc(QPainter& p, const QPointF& c, double r, const QColor& fill) {
  p.setPen(QPen(fill.darker(140), 1.2));
  p.setBrush(fill);
  p.drawEllipse(c, r, r);
}

void Plus(QPainter& p, const QPointF& c, const QColor& colour) {
  Disc(p, c, 7, colour);
  p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
  p.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
}

void Cross(QPainter& p, const QPointF& c, const QColor& colour) {
  Disc(p, c, 7, colour);
  p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
  p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
}

void Pencil(QPainter& p, bool hot) {
  p.save();
  // Moving before rotating makes the pencil turn about (22, 20). In its own coordinates it stands
  // upright, rubber at -14 and point at 9; the turn of 45 degrees puts the point at about (15.6,
  // 26.4), on the page to the lower left. The save and restore keep this from the caller's later
  // drawing.
  p.translate(22, 20);
  p.rotate(45);
  p.setPen(QPen(QColor(80, 60, 20), 1));
  p.setBrush(Tone(QColor(240, 180, 40), hot));
  p.drawRect(QRectF(-2.5, -11, 5, 15));
  p.setBrush(QColor(240, 210, 170));
  QPolygonF tip;
  tip << QPointF(-2.5, 4) << QPointF(2.5, 4) << QPointF(0, 9);
  p.drawPolygon(tip);
  p.setBrush(Tone(QColor(230, 110, 120), hot));
  p.drawRect(QRectF(-2.5, -14, 5, 3));
  p.restore();
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& c, double width = 3) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // Runs backwards, from the tip to the start, because the head's two rear corners lie that way,
  // each 0.6 radians off the shaft. QLineF angles count counterclockwise while y grows downwards,
  // hence the minus before the sines. From (15, 16) to (29, 16) at width 3 the head is 6.6 long
  // and its corners are about (23.6, 19.7) and (23.6, 12.3).
  const QLineF line(to, from);
  const double angle = qDegreesToRadians(line.angle());
  const double head = width * 2.2;
  const QPointF a = to + QPointF(std::cos(angle + 0.6) * head, -std::sin(angle + 0.6) * head);
  const QPointF b = to + QPointF(std::cos(angle - 0.6) * head, -std::sin(angle - 0.6) * head);
  p.setBrush(c);
  p.setPen(QPen(c, 1));
  p.drawPolygon(QPolygonF() << to << a << b);
}

void Clipboard(QPainter& p, bool hot) {
  p.setPen(QPen(QColor(100, 70, 30), 1.4));
  p.setBrush(Tone(QColor(200, 150, 80), hot));
  p.drawRoundedRect(QRectF(5, 4, 22, 26), 2, 2);
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(QRectF(8, 8, 16, 19));
  p.setBrush(QColor(160, 160, 170));
  p.drawRoundedRect(QRectF(11, 2, 10, 5), 1.5, 1.5);
  // The rectangle starts at 4, above the sheet's own top at 8, to bring the first line up to 14.
  // The fourth would be at 26 and is left out.
  Lines(p, QRectF(8, 4, 16, 23), 4, QColor(120, 120, 140));
}

void Disk(QPainter& p, bool hot) {
  p.setPen(QPen(QColor(30, 50, 90), 1.4));
  p.setBrush(Tone(QColor(60, 110, 200), hot));
  p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
  p.setBrush(QColor(235, 235, 240));
  p.drawRect(QRectF(9, 5, 14, 8));
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(QRectF(8, 17, 16, 10));
  p.setBrush(QColor(30, 50, 90));
  p.drawRect(QRectF(18, 6, 3, 6));
}

void Gear(QPainter& p, bool hot) {
  const QPointF c(16, 16);
  QPainterPath path;
  // Sixteen points, 22.5 degrees apart, alternate between radius 14 and 10, which makes eight
  // teeth.
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    const double r = (i % 2) ? 10 : 14;
    const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
    if (i == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  path.closeSubpath();
  path.addEllipse(c, 4.5, 4.5);
  // With the odd-even rule the area inside both outlines is not filled, so the hub stays a
  // transparent hole.
  path.setFillRule(Qt::OddEvenFill);
  p.setPen(QPen(QColor(50, 50, 60), 1.2));
  p.setBrush(Tone(QColor(130, 140, 160), hot));
  p.drawPath(path);
}

}  // namespace

int main(int argc, char** argv) {
  // Needed although no window is shown: QFont and text drawing rely on the application object.
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

  // The program's own icon: a page whose garbled letters come out right.
  const Draw program = [](QPainter& p, bool) {
    p.setPen(QPen(QColor(20, 60, 120), 1.2));
    p.setBrush(QColor(40, 100, 190));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    Letter(p, QRectF(1, 1, 15, 16), QStringLiteral("\u00c6"), QColor(255, 200, 120), 13);
    Letter(p, QRectF(15, 13, 17, 18), QStringLiteral("\u042f"), Qt::white, 17);
    Arrow(p, QPointF(8, 20), QPointF(15, 25), QColor(255, 230, 160), 1.8);
  };
  // The 32 pixel image is saved as 128.png and the others under 12800 plus their size: 12848,
  // 12864 and 12928. The number 128 is thus an id, not the size of that picture.
  for (int size : {32, 48, 64, 128}) Save(dir, size == 32 ? 128 : 12800 + size, size, program);

  // Icon buttons: first icon (hot) and second icon (plain).
  const Draw recode = [](QPainter& p, bool hot) {
    Letter(p, QRectF(0, 2, 14, 16), QStringLiteral("\u00c6"), Tone(QColor(200, 60, 40), hot), 14);
    Arrow(p, QPointF(9, 17), QPointF(18, 24), Tone(QColor(40, 150, 60), hot), 2.6);
    Letter(p, QRectF(15, 10, 17, 22), QStringLiteral("\u0416"), Tone(QColor(30, 80, 180), hot), 18);
  };
  const Draw stop = [](QPainter& p, bool hot) {
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
      // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and right.
      const double a = M_PI / 8 + i * M_PI / 4;
      octagon << QPointF(16 + std::cos(a) * 13, 16 + std::sin(a) * 13);
    }
    p.setPen(QPen(QColor(120, 20, 20), 1.4));
    p.setBrush(Tone(QColor(220, 40, 40), hot));
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 14, 14, 4));
  };
  const Draw create = [](QPainter& p, bool hot) {
    Page(p, QRectF(5, 3, 18, 24), hot);
    Lines(p, QRectF(5, 3, 18, 24), 4, QColor(140, 140, 160));
    Plus(p, QPointF(22, 22), Tone(QColor(40, 160, 60), hot));
  };
  const Draw edit = [](QPainter& p, bool hot) {
    Page(p, QRectF(4, 3, 18, 24), hot);
    Lines(p, QRectF(4, 3, 18, 24), 4, QColor(140, 140, 160));
    Pencil(p, hot);
  };
  const Draw remove = [](QPainter& p, bool hot) {
    Page(p, QRectF(5, 3, 18, 24), hot);
    Lines(p, QRectF(5, 3, 18, 24), 4, QColor(140, 140, 160));
    Cross(p, QPointF(22, 22), Tone(QColor(210, 40, 40), hot));
  };
  const Draw exit = [](QPainter& p, bool hot) {
    p.setPen(QPen(QColor(70, 50, 30), 1.4));
    p.setBrush(Tone(QColor(150, 100, 60), hot));
    p.drawRect(QRectF(5, 3, 14, 26));
    p.setBrush(QColor(240, 220, 120));
    p.drawEllipse(QPointF(16, 17), 1.4, 1.4);
    Arrow(p, QPointF(15, 16), QPointF(29, 16), Tone(QColor(40, 140, 60), hot), 3);
  };
  // The two numbers of a pair follow no formula, so each is written out. They become file names: a
  // number used twice would overwrite the earlier picture.
  const struct {
    int first, second;
    Draw draw;
  } buttons[] = {{170, 139, recode}, {169, 140, stop}, {167, 142, create},
                 {168, 138, edit},   {166, 150, remove}, {159, 158, exit}};
  for (const auto& b : buttons) {
    Save(dir, b.first, 32, b.draw, true);
    Save(dir, b.second, 32, b.draw, false);
  }

  // The dialogs' icon buttons.
  const Draw print = [](QPainter& p, bool hot) {
    p.setPen(QPen(QColor(60, 60, 70), 1.2));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(Tone(QColor(150, 155, 170), hot));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(9, 20, 14, 9));
    Lines(p, QRectF(9, 20, 14, 9), 2, QColor(120, 120, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(Tone(QColor(60, 180, 80), hot));
    p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
  };
  const Draw ok = [](QPainter& p, bool hot) {
    Page(p, QRectF(4, 3, 18, 24), hot);
    Lines(p, QRectF(4, 3, 18, 24), 4, QColor(140, 140, 160));
    QPainterPath check;
    check.moveTo(14, 20);
    check.lineTo(19, 26);
    check.lineTo(29, 12);
    // Page leaves its paper colour as the brush, and drawPath fills even an open path; without
    // this the bend of the tick would be filled in.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Tone(QColor(40, 160, 60), hot), 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
  };
  const Draw toClipboard = [](QPainter& p, bool hot) {
    Clipboard(p, hot);
    // Points down and out of the sheet; the toolbar's 32779 turns the arrow round, up into the
    // clipboard.
    Arrow(p, QPointF(16, 16), QPointF(16, 29), Tone(QColor(200, 80, 30), hot), 3.2);
  };
  const Draw saveScheme = [](QPainter& p, bool hot) {
    Disk(p, hot);
    // The links must stay hollow to show the disk through them. They overlap from x = 19 to 23,
    // and a corner radius of 3.5, half their height, makes their ends round.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Tone(QColor(240, 170, 30), hot), 2.6));
    p.drawRoundedRect(QRectF(13, 19, 10, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(19, 19, 10, 7), 3.5, 3.5);
  };
  const Draw fonts = [](QPainter& p, bool hot) {
    Letter(p, QRectF(0, 1, 18, 24), QStringLiteral("A"), Tone(QColor(30, 80, 180), hot), 20);
    Letter(p, QRectF(12, 9, 20, 23), QStringLiteral("\u0416"), Tone(QColor(200, 60, 40), hot), 16);
  };
  const Draw convert = [](QPainter& p, bool hot) {
    // Drawn from back to front, each sheet 3 further left and down, so that the last one covers
    // the others and alone gets text lines.
    Page(p, QRectF(9, 2, 16, 18), hot);
    Page(p, QRectF(6, 5, 16, 18), hot);
    Page(p, QRectF(3, 8, 16, 18), hot);
    Lines(p, QRectF(3, 8, 16, 18), 3, QColor(120, 120, 150));
    Arrow(p, QPointF(14, 27), QPointF(30, 27), Tone(QColor(40, 150, 60), hot), 3);
  };
  const struct {
    int first, second;
    Draw draw;
  } dialogButtons[] = {{153, 152, print},      {155, 154, ok},    {157, 156, toClipboard},
                       {161, 160, saveScheme}, {163, 162, fonts}, {165, 164, convert}};
  for (const auto& b : dialogButtons) {
    Save(dir, b.first, 32, b.draw, true);
    Save(dir, b.second, 32, b.draw, false);
  }

  // Toolbar images, 16 x 16, by command number.
  const struct {
    int command;
    Draw draw;
  } toolbar[] = {
      {32778, [](QPainter& p, bool) {  // from file: an open folder
         p.setPen(QPen(QColor(140, 100, 20), 1.6));
         p.setBrush(QColor(240, 200, 90));
         p.drawRect(QRectF(3, 8, 24, 19));
         p.setBrush(QColor(250, 220, 120));
         // The front flap's top edge is shifted 4 to the right of its bottom edge, which makes the
         // folder look open.
         p.drawPolygon(QPolygonF() << QPointF(7, 14) << QPointF(30, 14) << QPointF(26, 27) << QPointF(3, 27));
       }},
      {32779, [](QPainter& p, bool hot) { Clipboard(p, hot); Arrow(p, QPointF(16, 30), QPointF(16, 17), QColor(40, 140, 60), 3.2); }},
      {32780, [](QPainter& p, bool hot) {  // batch: a pile of pages
         Page(p, QRectF(10, 2, 18, 20), hot);
         Page(p, QRectF(7, 6, 18, 20), hot);
         Page(p, QRectF(4, 10, 18, 20), hot);
         Lines(p, QRectF(4, 10, 18, 20), 3, QColor(120, 120, 150));
       }},
      {32781, [](QPainter& p, bool hot) { Disk(p, hot); }},
      {32782, [](QPainter& p, bool hot) { Clipboard(p, hot); Arrow(p, QPointF(16, 16), QPointF(16, 29), QColor(200, 80, 30), 3.2); }},
      {32784, [](QPainter& p, bool hot) {  // save as scheme: a disk and a chain of two links
         Disk(p, hot);
         p.setBrush(Qt::NoBrush);
         p.setPen(QPen(QColor(240, 170, 30), 2.6));
         p.drawRoundedRect(QRectF(13, 19, 10, 7), 3.5, 3.5);
         p.drawRoundedRect(QRectF(19, 19, 10, 7), 3.5, 3.5);
       }},
      {32783, [](QPainter& p, bool hot) {  // view source: a page with garbled letters
         Page(p, QRectF(5, 2, 22, 28), hot);
         Letter(p, QRectF(5, 8, 22, 20), QStringLiteral("\u00c6\u00d5"), QColor(190, 60, 40), 11);
       }},
      {32787, [](QPainter& p, bool hot) {  // view result: a page and a magnifier
         Page(p, QRectF(3, 2, 20, 26), hot);
         Letter(p, QRectF(3, 6, 20, 14), QStringLiteral("\u0416\u044f"), QColor(30, 80, 180), 10);
         p.setPen(QPen(QColor(60, 60, 60), 3.2, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(22, 22), QPointF(29, 29));
         // The alpha of 200 lets the page's letters shine through the lens. The handle is drawn
         // first because it starts at (22, 22), inside the rim, and the lens has to lie over that
         // end.
         p.setBrush(QColor(200, 230, 255, 200));
         p.setPen(QPen(QColor(60, 60, 60), 2.2));
         p.drawEllipse(QPointF(19, 19), 6, 6);
       }},
      {32785, [](QPainter& p, bool hot) { Gear(p, hot); }},
      {32786, [](QPainter& p, bool hot) {
         Disc(p, QPointF(16, 16), 13, Tone(QColor(40, 100, 200), hot));
         Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("i"), Qt::white, 20);
       }},
      {32794, [](QPainter& p, bool hot) {
         Disc(p, QPointF(16, 16), 13, Tone(QColor(40, 150, 80), hot));
         Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), Qt::white, 20);
       }},
      {32790, [](QPainter& p, bool hot) {  // new versions: a globe with an arrow
         Disc(p, QPointF(14, 16), 11, Tone(QColor(60, 140, 210), hot));
         p.setBrush(Qt::NoBrush);
         p.setPen(QPen(QColor(230, 240, 255), 1.2));
         // The ellipse is as high as the disc, 11 each way, and the line below runs from 14 - 11 =
         // 3 to 14 + 11 = 25, so both end at its edge. A change of the disc's radius has to be
         // carried over to them.
         p.drawEllipse(QPointF(14, 16), 5, 11);
         p.drawLine(QPointF(3, 16), QPointF(25, 16));
         Arrow(p, QPointF(26, 30), QPointF(26, 14), QColor(40, 160, 60), 3);
       }},
  };
  for (const auto& t : toolbar) Save(dir, t.command, 16, t.draw, true);
  return 0;
}
