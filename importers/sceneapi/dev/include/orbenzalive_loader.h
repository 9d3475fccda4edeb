// The live-library loader: finds the renderer's live-link library in the renderer's program
// folder (or the current folder), loads it, calls its entry orbenza_live_initialize and hands out
// the live scene interface and the query interface; live_release unloads it again.
//
// There is at most one loader per process, created by the first request and kept until
// live_release. The range of majors given to a request matters only when it creates the loader;
// while one exists, its library serves every request. The interfaces handed out stay owned by
// the library's object and become invalid at live_release: callers never delete them. Nothing
// here throws; the loader is used from one thread.
//
// Library file names, tried in this order while nothing is loaded yet: the program folder of the
// best installation in the range, joined with the base name and "32.so", the same with "64.so",
// then "." joined with the base name and "32.so", and "64.so". The base name is
// "qelorbenzalive6_" for majors 6 and above, "qelorbenzalive" below. On Windows the names end in
// "32.dll" and "64.dll" instead.
#pragma once

#include <windows.h>

#include <string>

class LiveLinkObject;
class qelQuery_api;
class qelScene_api;

// The live scene interface; null when no installation in [min, max] has a program folder, no
// library file loads, the library lacks the entry, or the entry or the object gives none.
qelScene_api* live_get_scene_api(int min, int max);
// The query interface, likewise. Writes the DEBUG4 log line
// "qel_get_query_api -> orbenza_live_loader: <loader pointer>" first.
qelQuery_api* qel_get_query_api(int min, int max);
// Deletes the loader (the library's object, then the library), if there is one.
void live_release();

class LiveLoader {
 public:
  LiveLoader() = default;
  // Destroys the live object through its virtual destructor, then unloads the library.
  ~LiveLoader();
  LiveLoader(const LiveLoader&) = delete;
  LiveLoader& operator=(const LiveLoader&) = delete;

  // Loads the library for the best installation in [min, max] and calls its entry; true when
  // the live object exists afterwards. False, changing nothing, when it exists already.
  bool init(int min, int max);
  // The live object's interfaces; null without a live object.
  qelScene_api* scene_api();
  qelQuery_api* query_api();

 private:
  LiveLinkObject* live_ = nullptr;
  HMODULE module_ = nullptr;
};

// The address of the exported symbol, or null (also for a null module or name).
void* shared_library_symbol(HMODULE module, const char* name);
// Frees the module; true.
bool shared_library_close(HMODULE module);
// Writes the path as one DEBUG4 log line, each character narrowed to its low byte.
void log_path(const std::wstring& path);
