// Own header
#include <bitmap.h>

// Project
#include "hostrt/text_conversion.h"
#include "png_image.h"
#include "stb_image_file.h"

// Standard library
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// 65535 is 255 * 257, so the 8-bit range maps onto the whole 16-bit range: 0 to 0, 128 to 32896,
// 255 to 65535.
WORD Widen(std::uint8_t v) { return static_cast<WORD>(v * 257); }

// Scales back with rounding, 32767 being half the divisor: 128 gives 0 and 129 gives 1. Each value
// from Widen returns unchanged, for example 32896 to 128. The largest product, 65535 * 255, fits
// 32 bits.
std::uint8_t Narrow(WORD v) { return static_cast<std::uint8_t>((static_cast<unsigned>(v) * 255u + 32767u) / 65535u); }

bool HasPngExtension(const std::wstring& name) {
  // Must come first: for a shorter name the unsigned size() - 4 would wrap round and substr would
  // throw.
  if (name.size() < 4) {
    return false;
  }
  std::wstring ending = name.substr(name.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](wchar_t c) { return std::towlower(c); });
  return ending == L".png";
}

// A PNG (by its signature) through libpng; any other file as JPEG, TGA or BMP.
hostrt::RgbaImage ReadImageFile(const std::string& path) {
  static const char kPngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  // Zero-filled, so a file that is too short or can't be opened doesn't match the signature and
  // goes to ReadStbImage.
  char head[8] = {};
  // Through the wide form on Windows, which reads a narrow path in the code page.
  std::ifstream(std::filesystem::u8path(path), std::ios::binary).read(head, sizeof head);
  if (std::equal(std::begin(head), std::end(head), std::begin(kPngSignature))) return hostrt::ReadPng(path);
  return hostrt::ReadStbImage(path);
}

// The runtime's bitmap manager: bitmaps in memory; PNG, JPEG, TGA and BMP files read, PNG
// files written.
class RuntimeBitmapManager : public BitmapManager {
 public:
  // The caller owns the result and ends it with DeleteThis. No pixels are stored yet: GetPixels on
  // the new bitmap returns 0 until the first PutPixels allocates them.
  Bitmap* Create(BitmapInfo* bi) override {
    if (bi == nullptr || bi->Width() == 0 || bi->Height() == 0) {
      return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>(this);
    bitmap->Storage();
    Fill(*bitmap, *bi, nullptr);
    return bitmap.release();
  }

  Bitmap* Load(BitmapInfo* bi, BMMRES* status) override {
    if (bi == nullptr) {
      if (status != nullptr) *status = BMMRES_FILENOTFOUND;
      return nullptr;
    }
    // The resolved path serves for reading and for messages only; bi keeps the name that the
    // caller gave it.
    const MaxSDK::Util::Path path = MaxSDK::Util::Path(bi->Name()).GetResolvedAbsolutePath();
    hostrt::RgbaImage image;
    // A std::runtime_error from a reader stops here and becomes a message, a status and null;
    // other exceptions pass through to the caller.
    try {
      image = ReadImageFile(hostrt::WideToUtf8(path.GetCStr()));
    } catch (const std::runtime_error& error) {
      std::cerr << error.what() << "\n";
      if (status != nullptr) *status = BMMRES_INVALIDFORMAT;
      return nullptr;
    }
    // Sizes are kept as WORD, so this has to precede the casts below: a width of 65536 would
    // become 0.
    if (image.width > 0xFFFF || image.height > 0xFFFF) {
      std::cerr << "image \"" << hostrt::WideToUtf8(path.GetCStr()) << "\" is larger than 65535 pixels\n";
      if (status != nullptr) *status = BMMRES_INVALIDFORMAT;
      return nullptr;
    }
    BitmapInfo loaded(path.GetCStr());
    loaded.SetType(BMM_TRUE_32);
    loaded.SetWidth(static_cast<WORD>(image.width));
    loaded.SetHeight(static_cast<WORD>(image.height));
    auto bitmap = std::make_unique<Bitmap>(this);
    Fill(*bitmap, loaded, &image);
    // Reached only on success, so a failed load leaves bi untouched.
    bi->CopyImageInfo(&loaded);
    if (status != nullptr) *status = BMMRES_SUCCESS;
    return bitmap.release();
  }

 private:
  // Sizes the storage after info and copies the image's pixels into it (transparent black without).
  static void Fill(Bitmap& bitmap, const BitmapInfo& info, const hostrt::RgbaImage* image) {
    BitmapStorage* storage = bitmap.Storage();
    // Must be set before PutPixels, which takes the buffer size and its range checks from bi.
    storage->bi = info;
    const int width = info.Width();
    const int height = info.Height();
    std::vector<BMM_Color_64> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height && image != nullptr; ++y) {
      for (int x = 0; x < width; ++x) {
        // Four bytes per pixel, rows without padding: with width 10, the pixel x = 3, y = 2 starts
        // at byte (2 * 10 + 3) * 4 = 92. The cast keeps the product in size_t.
        const std::uint8_t* p = &image->pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        row[static_cast<std::size_t>(x)] = {Widen(p[0]), Widen(p[1]), Widen(p[2]), Widen(p[3])};
      }
      storage->PutPixels(0, y, width, row.data());
    }
  }
};

RuntimeBitmapManager runtimeManager;

}  // namespace

// Points at a static object, so it must not be deleted.
BitmapManager* TheManager = &runtimeManager;

BitmapInfo::BitmapInfo() = default;

BitmapInfo::BitmapInfo(const MCHAR* n) : name_(n != nullptr ? n : L"") {}

BitmapInfo::BitmapInfo(const MaxSDK::AssetManagement::AssetUser& asset) : name_(asset.GetFullFilePath()) {}

BitmapInfo::BitmapInfo(const BitmapInfo& bi) = default;

BitmapInfo& BitmapInfo::operator=(const BitmapInfo& bi) = default;

BitmapInfo::~BitmapInfo() = default;

// The returned pointer refers to previousName_, which holds the old name for the caller. It is
// valid until the next SetName on this object or the object's end.
const MCHAR* BitmapInfo::SetName(const MCHAR* n) {
  previousName_ = name_;
  name_ = MSTR(n != nullptr ? n : L"");
  return previousName_.data();
}

int BitmapInfo::SetType(int t) {
  // After the swap the parameter holds the old value, which is returned; the setters below work
  // the same way.
  std::swap(type_, t);
  return t;
}

WORD BitmapInfo::SetWidth(WORD w) {
  std::swap(width_, w);
  return w;
}

WORD BitmapInfo::SetHeight(WORD h) {
  std::swap(height_, h);
  return h;
}

int BitmapInfo::SetCurrentFrame(int f) {
  std::swap(currentFrame_, f);
  return f;
}

const MCHAR* BitmapInfo::Name() const { return name_.data(); }

int BitmapInfo::Type() const { return type_; }

WORD BitmapInfo::Width() const { return width_; }

WORD BitmapInfo::Height() const { return height_; }

int BitmapInfo::CurrentFrame() const { return currentFrame_; }

MaxSDK::Util::Path BitmapInfo::GetPathEx() const { return MaxSDK::Util::Path(name_); }

// Copies only type and size. Name and current frame stay, which Load and GetImageInfo rely on.
void BitmapInfo::CopyImageInfo(const BitmapInfo* from) {
  if (from == nullptr) {
    return;
  }
  type_ = from->type_;
  width_ = from->width_;
  height_ = from->height_;
}

BitmapStorage::BitmapStorage() = default;

BitmapStorage::~BitmapStorage() = default;

int BitmapStorage::Width() { return bi.Width(); }

int BitmapStorage::Height() { return bi.Height(); }

int BitmapStorage::Type() { return bi.Type(); }

int BitmapStorage::GetPixels(int x, int y, int pixels, BMM_Color_64* ptr) {
  // A span must lie within one row: with width 4 and x = 2, two pixels are accepted and three
  // refused. The size test also refuses a buffer not yet allocated or smaller than bi now asks
  // for. On refusal ptr's pixels stay as they were.
  if (ptr == nullptr || x < 0 || y < 0 || pixels < 0 || x + pixels > Width() || y >= Height() ||
      pixels_.size() < static_cast<std::size_t>(Width()) * Height()) {
    return 0;
  }
  // Rows lie one after another: with width 4, the pixel x = 1, y = 2 is element 9.
  std::copy_n(pixels_.begin() + (static_cast<std::ptrdiff_t>(y) * Width() + x), pixels, ptr);
  return 1;
}

int BitmapStorage::PutPixels(int x, int y, int pixels, BMM_Color_64* ptr) {
  const std::size_t size = static_cast<std::size_t>(Width()) * Height();
  // Allocates on the first write, and starts over with default pixels when bi asks for another
  // pixel count, dropping the earlier content. This happens before the range check, so even a
  // refused call can allocate.
  if (pixels_.size() != size) {
    pixels_.assign(size, BMM_Color_64());
  }
  if (ptr == nullptr || x < 0 || y < 0 || pixels < 0 || x + pixels > Width() || y >= Height()) {
    return 0;
  }
  std::copy_n(ptr, pixels, pixels_.begin() + (static_cast<std::ptrdiff_t>(y) * Width() + x));
  return 1;
}

void BitmapStorage::GetImageInfo(BitmapInfo* info, int frame) {
  if (info == nullptr) {
    return;
  }
  // A storage without a name leaves the caller's name in place.
  if (!MSTR(bi.Name()).isNull()) {
    info->SetName(bi.Name());
  }
  info->CopyImageInfo(&bi);
  info->SetCurrentFrame(frame);
}

Bitmap::Bitmap(BitmapManager* manager) : manager_(manager) {}

Bitmap::~Bitmap() = default;

// Creates the storage on first use, so the calls below work on a bitmap that has none yet; its
// size is then that of a default BitmapInfo. The bitmap owns it.
BitmapStorage* Bitmap::Storage() {
  if (!storage_) {
    storage_ = std::make_unique<BitmapStorage>();
  }
  return storage_.get();
}

int Bitmap::Width() { return Storage()->Width(); }

int Bitmap::Height() { return Storage()->Height(); }

int Bitmap::GetPixels(int x, int y, int pixels, BMM_Color_64* ptr) { return Storage()->GetPixels(x, y, pixels, ptr); }

int Bitmap::PutPixels(int x, int y, int pixels, BMM_Color_64* ptr) { return Storage()->PutPixels(x, y, pixels, ptr); }

BMMRES Bitmap::OpenOutput(BitmapInfo* bi) {
  if (bi == nullptr || !HasPngExtension(bi->Name())) {
    return BMMRES_INVALIDFORMAT;
  }
  // Only notes the name; the file is made by Write. Opening the same name twice adds two entries,
  // each needing its own Close.
  outputs_.push_back(MSTR(bi->Name()));
  return BMMRES_SUCCESS;
}

BMMRES Bitmap::Write(BitmapInfo* bi, int frame) {
  (void)frame;
  // Needs an earlier OpenOutput, not yet closed, with an equal name.
  if (bi == nullptr ||
      std::none_of(outputs_.begin(), outputs_.end(), [bi](const MSTR& name) { return name == MSTR(bi->Name()); })) {
    return BMMRES_NODRIVER;
  }
  BitmapStorage* storage = Storage();
  hostrt::RgbaImage image;
  image.width = storage->Width();
  image.height = storage->Height();
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  std::vector<BMM_Color_64> row(static_cast<std::size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    if (!storage->GetPixels(0, y, image.width, row.data())) {
      // Happens when no pixels were ever put. The row gets default pixels, so the image still has
      // its full size.
      std::fill(row.begin(), row.end(), BMM_Color_64());
    }
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
      const BMM_Color_64& c = row[static_cast<std::size_t>(x)];
      p[0] = Narrow(c.r);
      p[1] = Narrow(c.g);
      p[2] = Narrow(c.b);
      p[3] = Narrow(c.a);
    }
  }
  return hostrt::WritePng(hostrt::WideToUtf8(bi->Name()), image) ? BMMRES_SUCCESS : BMMRES_IOERROR;
}

int Bitmap::Close(BitmapInfo* bi, int flag) {
  (void)flag;
  if (bi == nullptr) {
    return 0;
  }
  const auto found =
      std::find_if(outputs_.begin(), outputs_.end(), [bi](const MSTR& name) { return name == MSTR(bi->Name()); });
  if (found == outputs_.end()) {
    return 0;
  }
  // Removes one entry; once the last one for a name is gone, Write refuses that name with
  // BMMRES_NODRIVER.
  outputs_.erase(found);
  return 1;
}

// Only for bitmaps made with new, as Create and Load do; the pointer is dead afterwards, and so is
// the one from Storage().
void Bitmap::DeleteThis() { delete this; }
