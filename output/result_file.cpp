#include "output/result_file.h"

#include <new>

#include "engine/recode/page_reading.h"
#include "engine/recode/recode_stream.h"
#include "engine/recode/recode_text.h"
#include "engine/recode/text_recode_stream.h"
#include "output/output_encoding.h"

namespace {

// The source goes in through pieces of this size: the memory a write takes does not grow with it.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Converts the result's pieces into the target encoding and writes them.
class Writer {
 public:
  Writer(Encoding from, Encoding to, OutputFile& out, std::vector<char32_t>& unfit)
      : conv_(from, to, Unfit::Replace), out_(out) {
    conv_.CollectReplaced(&unfit);
  }
  bool Put(std::string_view piece) {
    converted_.clear();
    conv_.Feed(piece, converted_);
    return converted_.empty() || out_.Write(converted_);
  }
  bool End() {
    converted_.clear();
    conv_.Finish(converted_);
    return converted_.empty() || out_.Write(converted_);
  }

 private:
  EncodingConverter conv_;
  OutputFile& out_;
  std::string converted_;
};

enum class Outcome { Written, WriteFailed, NotTheWay, OutOfMemory };

// A text through `page`, its characters as TextRecodeStream gives them back.
Outcome WriteTextThrough(const ResultSource& source, CodePage page, Writer& writer) {
  bool writeFailed = false;
  TextRecodeStream stream(page, TextVariantOf(source.chain), source.wAsVe, source.noSj, [&](std::string_view utf8) {
    writeFailed = !writer.Put(utf8);
    return !writeFailed;
  });
  bool going = true;
  for (std::size_t at = 0; going && at < source.bytes.size(); at += kPiece)
    going = stream.Feed(source.bytes.substr(at, kPiece));
  if (going) going = stream.Finish();
  if (writeFailed) return Outcome::WriteFailed;
  if (stream.stop() == TextRecodeStream::Stop::OutOfMemory) return Outcome::OutOfMemory;
  if (!going || !stream.WayHolds()) return Outcome::NotTheWay;
  return writer.End() ? Outcome::Written : Outcome::WriteFailed;
}

// A text misread through a page and undone by its characters: the words need the whole text.
Outcome WriteMisreadText(const ResultSource& source, Writer& writer) {
  const WholeText whole = RecodeTextThrough(FindWaysIn(source.bytes), source.way, TextVariantOf(source.chain),
                                            source.wAsVe, source.noSj);
  if (!whole.ok) return Outcome::NotTheWay;
  return writer.Put(whole.utf8) && writer.End() ? Outcome::Written : Outcome::WriteFailed;
}

Outcome WriteBytes(const ResultSource& source, Writer& writer) {
  bool writeFailed = false;
  const bool done = RecodeThroughBlocks(source.bytes, source.chain, source.wAsVe, source.noSj,
                                        [&](std::string_view bytes) {
                                          writeFailed = !writer.Put(bytes);
                                          return !writeFailed;
                                        });
  if (writeFailed) return Outcome::WriteFailed;
  if (!done) return Outcome::OutOfMemory;
  return writer.End() ? Outcome::Written : Outcome::WriteFailed;
}

// The source as it stands, converted from its page piece by piece.
Outcome WritePage(std::string_view bytes, Writer& writer) {
  for (std::size_t at = 0; at < bytes.size(); at += kPiece)
    if (!writer.Put(bytes.substr(at, kPiece))) return Outcome::WriteFailed;
  return writer.End() ? Outcome::Written : Outcome::WriteFailed;
}

}  // namespace

ResultWrite WriteResultFile(const ResultSource& source, OutputEncoding encoding, const std::string& path,
                            OutputFile& out) {
  ResultWrite written;
  const bool utf8 = source.isText || ChainWritesUtf8(source.chain);
  const Encoding from = utf8 ? kUtf8Encoding : kWin1251Encoding;
  const Encoding to = TargetEncoding(encoding, source.isText, from);
  // A text whose line named a way it turns out not to have is written again through Windows-1251,
  // which every text has.
  const WayIn ways[] = {source.way, WayIn{true, CodePage::Win1251}};
  for (const WayIn& way : ways) {
    if (!out.Open(path, OutputFile::Mode::Replace, false)) {
      written.result = WriteResult::CreateFailed;
      return written;
    }
    written.unfit.clear();
    Outcome outcome = Outcome::OutOfMemory;
    try {
      // A chain that reads the bytes as one page is written from that page, which keeps what
      // Windows-1251, through which the chain goes, lacks.
      CodePage page;
      const bool asPage = !source.isText && !(to == kWin1251Encoding) && ChainReadsAsPage(source.chain, page);
      Writer writer(asPage ? Encoding{false, page} : from, to, out, written.unfit);
      if (asPage)
        outcome = WritePage(source.bytes, writer);
      else if (!source.isText)
        outcome = WriteBytes(source, writer);
      else if (!way.steps.empty())
        outcome = WriteMisreadText(source, writer);
      else
        outcome = WriteTextThrough(source, way.throughPage ? way.page : CodePage::Win1251, writer);
    } catch (const std::bad_alloc&) {
      outcome = Outcome::OutOfMemory;
    }
    if (outcome == Outcome::Written) return written;
    out.Abandon();
    if (outcome == Outcome::NotTheWay && &way == &ways[0]) continue;
    written.result = WriteResult::WriteFailed;
    written.outOfMemory = outcome != Outcome::WriteFailed;
    return written;
  }
  return written;
}

TextResultPieces::TextResultPieces(const ResultSource& source) : source_(source) {
  Start(source.way.throughPage ? source.way.page : CodePage::Win1251);
}

TextResultPieces::~TextResultPieces() = default;

void TextResultPieces::Start(CodePage page) {
  at_ = 0;
  stream_ = std::make_unique<TextRecodeStream>(page, TextVariantOf(source_.chain), source_.wAsVe, source_.noSj,
                                               [this](std::string_view utf8) {
                                                 out_->append(utf8);
                                                 return true;
                                               });
}

bool TextResultPieces::Next(std::string& utf8, bool& restart) {
  utf8.clear();
  restart = false;
  if (done_) return false;
  out_ = &utf8;
  const bool last = at_ >= source_.bytes.size();
  const bool going = last ? stream_->Finish() : stream_->Feed(source_.bytes.substr(at_, kPiece));
  at_ += kPiece;
  if (stream_->stop() == TextRecodeStream::Stop::OutOfMemory) throw std::bad_alloc();
  if ((!going || (last && !stream_->WayHolds())) && !fallen_back_) {
    // Through Windows-1251, which every text has, from the start.
    fallen_back_ = true;
    utf8.clear();
    restart = true;
    Start(CodePage::Win1251);
    return true;
  }
  if (!going || last) done_ = true;
  return true;
}
