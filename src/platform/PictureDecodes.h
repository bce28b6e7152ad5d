// Picture files decoded on worker threads: a file as it stands (its path and stamp) is decoded
// once at a time whoever asks, and the outcome, never changed once made, is shared by every
// asker. The interface thread asks and goes on drawing; its function runs back on that thread,
// through the event loop, when the decode has ended. Callers that must have the picture (a print,
// a thumbnail) wait for the same decode.
#pragma once

#include "platform/Bitmap.h"
#include "platform/PictureFile.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

// A decode's outcome.
struct TPictureDecode {
    bool Readable = false; // false: refused (damaged, beyond the limits or the budget)
    TBitmap Picture;       // empty when refused
    std::string Reason;    // why it was refused, in the decoder's words
    // The metafile converter (its path) that was looked for and not found, when that refused it.
    std::string MissingConverter;
};
using TPictureDecodePtr = std::shared_ptr<const TPictureDecode>;
using TPictureDecodeFuture = std::shared_future<TPictureDecodePtr>;

// Starts the decode of the picture file at path (resolved) as stamped, or joins the one under
// way. arrived, when given, is called on the application's thread once the decode has ended,
// unless the application has ended first. The result is never null. The decodes end while the
// application still stands: once its event loop has ended (or as it is destroyed), a decode under
// way is waited for, and every other, asked before or after, is refused.
TPictureDecodeFuture DecodePictureAside(const std::string& path, const TFileStamp& stamp,
                                        std::function<void()> arrived = {});

// True the first time this process asks about a refusal of the file as stamped: the user hears
// once of each refused file, however often it is drawn and by however many windows.
bool FirstRefusalOf(const std::string& path, const TFileStamp& stamp);
// True the first time this process asks about the metafile converter at that path being missing:
// the user hears once that metafiles cannot be drawn, not once for each metafile.
bool FirstMissingConverterNotice(const std::string& converter);

// Tests: a function run on the worker thread before each decode (to make one slow); an empty
// function removes it.
void SetPictureDecodeHook(std::function<void(const std::string& path)> hook);
