// The thumbnails of the file browser and the brush dialog: a maker with a canvas and readers of
// its own (pictures at their longer side 100, or the size the job asks, in the top-left corner;
// native and JW_CAD drawings rendered whole), a cache in memory and in the per-user cache folder
// keyed by path, size, time, palette and thumbnail size, and up to four workers that make them
// off the user-interface thread, asking the user nothing.
#pragma once

#include "dialogs/FileList.h"
#include "platform/Bitmap.h"
#include "platform/DrawCanvas.h"

#include <QIcon>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class QObject;
class TScaleCanvas;

inline constexpr int kThumbSize = 100;
using TPalette = std::array<TColor, 256>;

// The part of the thumbnail a picture of width x height fills: from (0, 0), its longer side
// `side`, the other in proportion (truncated).
TRect PictureThumbRect(int width, int height, int side = kThumbSize);

struct TThumbnail {
    bool Made = false; // false: the file gave no picture; its item keeps its icon
    TBitmap Image{kThumbSize, kThumbSize};
    TRect Filled{0, 0, kThumbSize, kThumbSize}; // the rest is not the picture's
    std::string Comment1, Comment2;             // of a drawing
};

// Makes thumbnails with a canvas and readers of its own: one maker per thread.
class TThumbnailMaker {
  public:
    TThumbnailMaker();
    ~TThumbnailMaker();
    // side: the thumbnail's size; drawings are always rendered at kThumbSize.
    TThumbnail Make(const std::string& path, TThumbnailKind kind, const TPalette& palette,
                    int side = kThumbSize);

  private:
    TThumbnail Picture(const std::string& path, int side);
    TThumbnail Rendered();
    std::unique_ptr<TScaleCanvas> canvas_;
};

// What a thumbnail is cached by: the file's path, size and last write time, the palette and the
// thumbnail's side.
struct TThumbnailKey {
    std::string Path;
    std::uint64_t Size = 0;
    double Date = 0;
    std::uint64_t PaletteHash = 0;
    int Side = kThumbSize;
    std::string Text() const;
};
std::uint64_t PaletteHash(const TPalette& palette);

// Thumbnails in memory and as files in a folder (the per-user cache folder in the program). The
// memory part belongs to the caller's thread; the files may be read and written from any.
class TThumbnailCache {
  public:
    explicit TThumbnailCache(std::string folder);
    const TThumbnail* Find(const TThumbnailKey& key) const;
    void Keep(const TThumbnailKey& key, const TThumbnail& thumbnail);
    bool Read(const TThumbnailKey& key, TThumbnail& thumbnail) const;
    void Write(const TThumbnailKey& key, const TThumbnail& thumbnail) const;
    const std::string& Folder() const { return folder_; }

  private:
    std::string FileOf(const TThumbnailKey& key) const;
    std::string folder_;
    std::unordered_map<std::string, TThumbnail> memory_;
};

struct TThumbnailJob {
    size_t Index = 0; // the item's place in the listing
    TThumbnailKind Kind = TThumbnailKind::None;
    TThumbnailKey Key;
};
struct TThumbnailResult {
    unsigned Listing = 0;
    size_t Index = 0;
    TThumbnailKey Key;
    TThumbnail Thumbnail;
};

// Up to four threads, each with its own maker, working through the jobs of the latest listing.
// A new listing supersedes the one before: its waiting jobs go and its late results are dropped.
class TThumbnailWorkers {
  public:
    // Ready is called on a worker thread whenever a result waits; the caller fetches the results
    // on its own thread with TakeResults.
    TThumbnailWorkers(const TThumbnailCache& files, int threads, std::function<void()> ready);
    ~TThumbnailWorkers();
    TThumbnailWorkers(const TThumbnailWorkers&) = delete;
    TThumbnailWorkers& operator=(const TThumbnailWorkers&) = delete;

    // Starts a listing's jobs (in the order given) and gives its number.
    unsigned Start(std::vector<TThumbnailJob> jobs, const TPalette& palette);
    // Moves the waiting jobs of items first..last (the ones in view) to the front.
    void Prioritise(size_t first, size_t last);
    // The results of the current listing made since the last call.
    std::vector<TThumbnailResult> TakeResults();
    // True while jobs of the current listing are waiting or being made.
    bool Busy() const;
    // True once the current listing is done with: no job waits or is being made and every
    // result has been taken. Workers no longer Busy may still hold results: a result waits
    // from its making until its taker runs, after the ready call.
    bool AllTaken() const;

  private:
    void Work();
    const TThumbnailCache& files_;
    std::function<void()> ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TThumbnailJob> jobs_;
    std::vector<TThumbnailResult> results_;
    TPalette palette_{};
    unsigned listing_ = 0;
    int running_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// The per-user folder the browser keeps its thumbnails in.
std::string ThumbnailCacheFolder();
// One cache for the run's browsers and the brush dialog, so that a list shown again shows at once.
TThumbnailCache& SharedThumbnailCache();
// A thumbnail as a list shows it: outside the part a picture fills, the list shows through.
QIcon ThumbnailIcon(const TThumbnail& t);
// The workers' ready notice of a window: called on a worker thread, it posts `take` to the
// window's thread, once while a post waits (the taker takes every result waiting when it runs).
std::function<void()> ThumbnailNotice(QObject* window, std::atomic<bool>& posted,
                                      std::function<void()> take);
