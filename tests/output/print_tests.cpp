/*
 * Prints text to PDF files and checks them from outside with the pdfinfo, pdftotext and pdftoppm
 * programs, which the machine running the tests must have. The tests of page layout call PrintView
 * directly with a printer they set up themselves. The tests of the print command click the button
 * of a CPreviewDlg, and PdfPrompts stands in for the print dialog and supplies the printer
 * settings. In both cases the job must be complete when the call or click returns, because the PDF
 * is read straight afterwards.
 */
#include "output/print_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "gui_test_support.h"
#include "output/preview_dlg.h"
#include "platform/codepage.h"

namespace {
// The print dialog answers OK and points the printer at a PDF file, as a user choosing
// "Print to file" would.
class PdfPrompts : public ScriptedPrompts {
 public:
  // An unexpected prompt becomes a test failure through the callback given to the base class.
  PdfPrompts(QString pdf, QPageSize size)
      : ScriptedPrompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); }, false),
        pdf_(std::move(pdf)), size_(std::move(size)) {}
  // Sets up the printer before asking the base class for the scripted answer, so a refused dialog
  // also leaves a printer that points at the PDF.
  bool PrintDialog(QWidget* parent, QPrinter* printer) override {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf_);
    printer->setPageSize(size_);
    // With zero printer margins, the white border on the page comes from PrintView's own layout.
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return ScriptedPrompts::PrintDialog(parent, printer);
  }

 private:
  QString pdf_;
  QPageSize size_;
};

// Waits up to 60 seconds. A program that cannot start or does not finish records a failure, but
// the caller still gets whatever output was read, possibly none.
QString Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const QString& pdf, const char* field) {
  const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
  // MultilineOption lets ^ and $ match at each line of the report, so "Pages:   3" yields "3". A
  // field that is absent yields an empty string.
  const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                              QRegularExpression::MultilineOption);
  return re.match(info).captured(1).trimmed();
}

// An empty answer converts to 0, so a PDF that pdfinfo cannot read counts as having no pages.
int PageCount(const QString& pdf) { return PdfInfo(pdf, "Pages").toInt(); }

QString PageText(const QString& pdf, int page) {
  // Equal -f and -l select a single page, -layout keeps each printed line on one line of text, and
  // the final "-" sends the text to standard output, where Run collects it.
  return Run(QStringLiteral("pdftotext"),
             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
              QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Page `page` as an image at `dpi`, kept in the build folder for a person to look at.
QImage PageImage(const QString& pdf, int page, int dpi) {
  // For page 1 of print-margins.pdf the stem ends in "print-margins-p1". The resolution is not
  // part of it, so rendering the same page again replaces the earlier picture.
  const QString stem = QStringLiteral(VELTRIX_TEST_OUTPUT_DIR "/") + QFileInfo(pdf).completeBaseName() +
                       QStringLiteral("-p%1").arg(page);
  // With -singlefile pdftoppm adds just ".png" to the stem and no page number of its own, which is
  // the name loaded below.
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                    QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                                    QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
  return QImage(stem + QStringLiteral(".png"));
}

// Box of the pixels darker than light grey.
QRect InkBox(const QImage& image) {
  // Starts as a null rectangle, and uniting that with the first dark pixel gives the pixel itself.
  // A blank image leaves it invalid, which callers can test with isValid().
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 200) box |= QRect(x, y, 1, 1);
  return box;
}

class PrintTest : public GuiTest {
 protected:
  // PDFs stay in the build folder, for a person to open.
  static QString Pdf(const QString& name) { return QStringLiteral(VELTRIX_TEST_OUTPUT_DIR "/print-") + name; }
  // A numbered text of `lines` lines; every line long enough to wrap once on a 7-inch line.
  static QString LongText(int lines, bool wrap) {
    QStringList out;
    for (int i = 1; i <= lines; ++i)
      out << QStringLiteral("Line %1 ").arg(i, 4, 10, QLatin1Char('0')) +
                 (wrap ? QString::fromUtf8("Съешь же ещё этих мягких французских булок, да выпей чаю. ").repeated(3)
                       : QString::fromUtf8("строка"));
    return out.join(QLatin1Char('\n'));
  }
};

TEST_F(PrintTest, LongTextIsPrintedPageByPageWithoutLosingALine) {
  QPlainTextEdit view;
  view.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 12));
  constexpr int kLines = 130;
  view.setPlainText(LongText(kLines, false));
  const QString pdf = Pdf(QStringLiteral("long.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

  const PrintOutcome outcome = PrintView(&printer, &view, QStringLiteral("SKARVEN II"));
  EXPECT_TRUE(outcome.ok);
  EXPECT_FALSE(outcome.stoppedEarly);
  const int pages = PageCount(pdf);
  EXPECT_EQ(pages, outcome.pages);
  // With a single page the loop below would check no page break.
  ASSERT_GE(pages, 2);

  // 12 points with its leading on 10 inches: about 50 lines a page; every line once, in order.
  int next = 1;
  int firstPageLines = 0;
  for (int page = 1; page <= pages; ++page) {
    const QString text = PageText(pdf, page);
    int onPage = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Line (\\d{4})")).match(line);
      if (!m.hasMatch()) continue;
      // The count runs on across pages, so a line lost or printed twice at a page break puts this
      // and the following numbers out of step.
      EXPECT_EQ(m.captured(1).toInt(), next) << "page " << page;
      ++next;
      ++onPage;
    }
    if (page == 1) firstPageLines = onPage;
    // The last page may be partly filled, so it is left out of the comparison.
    if (page < pages) {
      EXPECT_EQ(onPage, firstPageLines) << "page " << page;
    }
  }
  EXPECT_EQ(next, kLines + 1);
  // Ten inches are 720 points, so 40 to 60 lines a page mean a line height between 18 and 12
  // points.
  EXPECT_GE(firstPageLines, 40);
  EXPECT_LE(firstPageLines, 60);
  // Division rounded up: at 50 lines a page, (130 + 49) / 50 gives 3 pages.
  EXPECT_EQ(pages, (kLines + firstPageLines - 1) / firstPageLines);
}

TEST_F(PrintTest, TextKeepsHalfInchMarginsOnWholeInchesOfThePage) {
  // A4 is 8.27 x 11.69 inches: the text goes 7 inches wide from 0.5 inch, down to 10.5 inches.
  QPlainTextEdit view;
  view.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
  view.setPlainText(LongText(60, true));
  const QString pdf = Pdf(QStringLiteral("margins.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  ASSERT_TRUE(PrintView(&printer, &view, QString()).ok);
  EXPECT_EQ(PdfInfo(pdf, "Title"), QStringLiteral("(Untitled)"));

  // At 72 dots per inch one pixel is one point, so half an inch is 36 pixels and the left edge of
  // the ink must lie between 35 and 40.
  constexpr int kDpi = 72;
  const QImage page = PageImage(pdf, 1, kDpi);
  ASSERT_FALSE(page.isNull());
  const QRect ink = InkBox(page);
  ASSERT_TRUE(ink.isValid());
  EXPECT_GE(ink.left(), kDpi / 2 - 1);
  EXPECT_LE(ink.left(), kDpi / 2 + 4);
  EXPECT_GE(ink.top(), kDpi / 2 - 1);
  // More slack than on the left, since the ink of a line begins some way below the top of its line
  // box.
  EXPECT_LE(ink.top(), kDpi / 2 + 12);
  // 72 * 15 / 2 is 540; one pixel more is allowed for smoothing at the glyph edges. The lower
  // bound on the next line is 504.
  EXPECT_LE(ink.right(), kDpi * 15 / 2 + 1);      // 7.5 inches: 8 whole inches less half an inch
  EXPECT_GE(ink.right(), kDpi * 15 / 2 - kDpi / 2);  // wrapped lines nearly fill the 7 inches
  EXPECT_LE(ink.bottom(), kDpi * 21 / 2 + 1);     // 10.5 inches: 11 whole inches less half an inch
  // Holds only while the text is long enough to fill the first page, so the 60 wrapping lines must
  // not be cut down much.
  EXPECT_GE(ink.bottom(), kDpi * 10);
  // A larger rendering for a person to look at.
  EXPECT_FALSE(PageImage(pdf, 1, 60).isNull());
}

TEST_F(PrintTest, EmptyViewPrintsOneEmptyPage) {
  QPlainTextEdit view;
  const QString pdf = Pdf(QStringLiteral("empty.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  const PrintOutcome outcome = PrintView(&printer, &view, QStringLiteral("SKARVEN II"));
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.pages, 1);
  EXPECT_EQ(PageCount(pdf), 1);
}

TEST_F(PrintTest, PageOnWhichNothingFitsEndsTheJob) {
  struct Case {
    const char* name;
    QSizeF inches;
    int pointSize;
  };
  // Less than one whole inch leaves no room at all; 1.9 inches leave half an inch, less than a line
  // of 72 points.
  for (const Case& c : {Case{"tiny", {0.9, 0.9}, 10}, Case{"huge-font", {1.9, 1.9}, 72}}) {
    SCOPED_TRACE(c.name);
    QPlainTextEdit view;
    view.setFont(QFont(QStringLiteral("DejaVu Sans"), c.pointSize));
    view.setPlainText(LongText(20, false));
    const QString pdf = Pdf(QStringLiteral("nothing-fits.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(c.inches, QPageSize::Inch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const PrintOutcome outcome = PrintView(&printer, &view, QStringLiteral("SKARVEN II"));
    // The page count alone would not tell this from an ordinary one-page job; the flag does.
    EXPECT_TRUE(outcome.stoppedEarly);
    EXPECT_EQ(outcome.pages, 1);
    EXPECT_EQ(PageCount(pdf), 1);
  }
}

TEST_F(PrintTest, PrintCommandNamesTheJobAfterTheSourceOfAResult) {
  // Declared outside the loop so that the pointers taken from it outlive each dialog. In
  // Windows-1251 the text takes one byte per character, 17 in all, and that is the length passed
  // below.
  const std::string source = Utf8ToCp1251("Печать результата");
  struct Case {
    const char* name;
    int showSource;
    int isFile;
    const char* title;
  };
  // The path joins the title in just one combination: the result is shown and its source is a
  // file.
  const Case cases[] = {
      {"result-of-file", 0, 1, "SKARVEN II (/home/u/letter.txt)"},
      {"result-of-clipboard", 0, 0, "SKARVEN II"},
      {"source-view", 1, 1, "SKARVEN II"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = Pdf(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
    // Declared before the dialog, which holds a pointer to it, and therefore destroyed after it.
    PdfPrompts pdfPrompts(pdf, QPageSize(QPageSize::A4));
    pdfPrompts.ExpectPrint(true);
    CPreviewDlg dlg(nullptr, &pdfPrompts);
    dlg.m_bShowSource = c.showSource;
    dlg.m_pText = source.c_str();
    dlg.m_pSource = source.c_str();
    dlg.m_nSourceLength = static_cast<uint32_t>(source.size());
    dlg.m_bSourceIsFile = c.isFile;
    // Set in all three cases, so a title without the path must come from the two flags and not
    // from a missing path.
    dlg.m_strSourcePath = QStringLiteral("/home/u/letter.txt");
    dlg.show();
    Click(&dlg, CPreviewDlg::kIdPrint);
    EXPECT_TRUE(pdfPrompts.Verify());
    EXPECT_EQ(PdfInfo(pdf, "Title"), QString::fromLatin1(c.title));
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(PageText(pdf, 1).contains(QString::fromUtf8("Печать результата")));
  }
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing) {
  const QString pdf = Pdf(QStringLiteral("cancelled.pdf"));
  PdfPrompts pdfPrompts(pdf, QPageSize(QPageSize::A4));
  pdfPrompts.ExpectPrint(false);
  CPreviewDlg dlg(nullptr, &pdfPrompts);
  dlg.m_bShowSource = 1;
  dlg.m_pText = "text";
  dlg.show();
  Click(&dlg, CPreviewDlg::kIdPrint);
  EXPECT_TRUE(pdfPrompts.Verify());
  // PDFs stay in the build folder between runs, so no test that really prints may use this file
  // name.
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(PrintTest, PrinterErrorIsReportedToTheUser) {
  for (int language : {1, 0}) {
    // Written before the dialog is created, so that the message comes out in the chosen language:
    // 1 for English, 0 for Russian.
    WriteIntSetting(kSectionParameters, "Language", language);
    // The folder does not exist, so the PDF cannot be opened for writing and the job fails after
    // the user has accepted the dialog.
    PdfPrompts pdfPrompts(QStringLiteral("/nonexistent-folder/out.pdf"), QPageSize(QPageSize::A4));
    pdfPrompts.ExpectPrint(true).ExpectMessage(
        language ? QStringLiteral("Error printing the document") : QString::fromUtf8("Ошибка при печати документа"));
    CPreviewDlg dlg(nullptr, &pdfPrompts);
    dlg.m_bShowSource = 1;
    dlg.m_pText = "text";
    dlg.show();
    Click(&dlg, CPreviewDlg::kIdPrint);
    EXPECT_TRUE(pdfPrompts.Verify());
  }
}

}  // namespace
