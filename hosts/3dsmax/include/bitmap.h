// Bitmaps: image information (BitmapInfo), pixel storage (BitmapStorage), the bitmap (Bitmap) and
// the bitmap manager that creates them (TheManager). Images are read and written as PNG files.
//
// Pixel calls outside the image touch nothing and return 0.
#pragma once

#include "AssetManagement/AssetUser.h"
#include "Util/Path.h"
#include "baseinterface.h"
#include "maxtypes.h"
#include "strclass.h"

#include <memory>
#include <vector>

class BitmapManager;

// The host's bitmap manager.
extern BMMExport BitmapManager* TheManager;

typedef unsigned short BMMRES;

#define BMMRES_SUCCESS 0
#define BMMRES_ERRORTAKENCARE 1
#define BMMRES_FILENOTFOUND 2
#define BMMRES_MEMORYERROR 3
#define BMMRES_NODRIVER 4
#define BMMRES_IOERROR 5
#define BMMRES_INVALIDFORMAT 6

// Storage types.
#define BMM_NO_TYPE 0
#define BMM_TRUE_24 5
#define BMM_TRUE_32 6
#define BMM_TRUE_64 7

#define BMM_SINGLEFRAME -2000000L

#define BMM_CLOSE_COMPLETE 0
#define BMM_CLOSE_ABANDON 1

// One pixel with 16 bits per channel (65535 is full intensity).
struct BMM_Color_64 {
  WORD r = 0;
  WORD g = 0;
  WORD b = 0;
  WORD a = 0;
};

class BitmapInfo : public MaxHeapOperators {
 public:
  BMMExport BitmapInfo();
  BMMExport BitmapInfo(const MCHAR* n);
  BMMExport BitmapInfo(const MaxSDK::AssetManagement::AssetUser& asset);
  BMMExport BitmapInfo(const BitmapInfo& bi);
  BMMExport BitmapInfo& operator=(const BitmapInfo& bi);
  BMMExport ~BitmapInfo();

  // Each setter returns the value before.
  BMMExport const MCHAR* SetName(const MCHAR* n);
  BMMExport int SetType(int t);
  BMMExport WORD SetWidth(WORD w);
  BMMExport WORD SetHeight(WORD h);
  BMMExport int SetCurrentFrame(int f);

  BMMExport const MCHAR* Name() const;
  BMMExport int Type() const;
  BMMExport WORD Width() const;
  BMMExport WORD Height() const;
  BMMExport int CurrentFrame() const;
  BMMExport MaxSDK::Util::Path GetPathEx() const;
  // Copies size and type (not the name).
  BMMExport void CopyImageInfo(const BitmapInfo* from);

 private:
  MSTR name_;
  MSTR previousName_;
  int type_ = BMM_NO_TYPE;
  WORD width_ = 0;
  WORD height_ = 0;
  int currentFrame_ = 0;
};

class BitmapStorage : public BaseInterfaceServer {
 public:
  BMMExport BitmapStorage();
  BMMExport ~BitmapStorage() override;

  BMMExport int Width();
  BMMExport int Height();
  BMMExport int Type();
  // Reads or writes pixels of row y from column x on; returns 1 when the whole run lies inside.
  BMMExport int GetPixels(int x, int y, int pixels, BMM_Color_64* ptr);
  BMMExport int PutPixels(int x, int y, int pixels, BMM_Color_64* ptr);
  // Completes bi from the stored image: its name (the full path of the loaded file, when the image
  // came from one), size, type and current frame.
  BMMExport void GetImageInfo(BitmapInfo* bi, int frame);

  BitmapInfo bi;

 private:
  friend class Bitmap;
  std::vector<BMM_Color_64> pixels_;
};

class Bitmap : public BaseInterfaceServer {
 public:
  BMMExport Bitmap(BitmapManager* manager = TheManager);
  BMMExport ~Bitmap() override;

  BMMExport BitmapStorage* Storage();
  BMMExport int Width();
  BMMExport int Height();
  BMMExport int GetPixels(int x, int y, int pixels, BMM_Color_64* ptr);
  BMMExport int PutPixels(int x, int y, int pixels, BMM_Color_64* ptr);
  // Prepares writing to the file bi names; BMMRES_INVALIDFORMAT for a name that is not ".png".
  BMMExport BMMRES OpenOutput(BitmapInfo* bi);
  // Writes the pixels as a PNG file to the name of an output opened with bi; BMMRES_IOERROR when the
  // file cannot be written, BMMRES_NODRIVER when no output was opened.
  BMMExport BMMRES Write(BitmapInfo* bi, int frame = BMM_SINGLEFRAME);
  BMMExport int Close(BitmapInfo* bi, int flag = BMM_CLOSE_COMPLETE);
  // Frees the bitmap.
  BMMExport void DeleteThis();

 private:
  friend class BitmapManager;
  BitmapManager* manager_;
  std::unique_ptr<BitmapStorage> storage_;
  std::vector<MSTR> outputs_;
};

class BitmapManager : public InterfaceServer {
 public:
  // A new bitmap of bi's width, height and type (transparent black), or null for a size of 0.
  BMMExport virtual Bitmap* Create(BitmapInfo* bi) = 0;
  // The image file bi names, loaded; null with *status set when it cannot be read. On success bi
  // gets the image's size and type.
  BMMExport virtual Bitmap* Load(BitmapInfo* bi, BMMRES* status = NULL) = 0;
};
