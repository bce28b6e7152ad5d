// The picture cache of the canvas: one reduced cell per distinct texture or picture file,
// rebuilt as a whole, and the resolution of stored picture names against the drawing's folder.
#include "engine/ScaleCanvas.h"

#include "engine/DocumentSettings.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"

#include <new>

namespace {

// The largest of the decoder's scales 1/1, 1/2, 1/4 and 1/8 that keeps the picture at least as
// large as a cell, so that a photograph is not decoded whole for a 128 x 128 copy.
int JpegScaleFor(std::string_view bytes, int cellWidth, int cellHeight) {
    const TPictureSize size = JpegSize(bytes);
    for (int denominator : {8, 4, 2})
        if (size.Width / denominator >= cellWidth && size.Height / denominator >= cellHeight)
            return denominator;
    return 1;
}

TBitmap ReadCellPicture(const std::string& path, int cellWidth, int cellHeight) {
    switch (PictureKindOf(path)) {
    case TPictureKind::Jpeg: {
        const std::string bytes = ReadPictureBytes(path);
        return DecodeJpeg(bytes, JpegScaleFor(bytes, cellWidth, cellHeight));
    }
    case TPictureKind::Bmp:
        return ReadBmpFile(path);
    case TPictureKind::Emf:
        return ReadMetafileFile(path);
    default:
        throw EPictureError("not a cached picture kind");
    }
}

// The cell of name: one already loaded under the same name, a new one, or -1.
template <class Record>
void AssignCell(TScaleCanvas& sc, Record& record, const std::string& name,
                std::vector<std::string>& loaded) {
    record.ImageIndex = -1;
    if (name.empty() || !sc.PictureFileThere(sc.PictureFilePath(name))) return;
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (Cp932SameText(loaded[i], name)) {
            record.ImageIndex = static_cast<int>(i);
            return;
        }
    }
    const int index = sc.LoadPictureIntoImageList(name);
    if (index < 0) return;
    record.ImageIndex = index;
    loaded.push_back(name);
}

} // namespace

std::string TScaleCanvas::PictureFilePath(std::string_view fileName) const {
    if (fileName.starts_with("./"))
        return DocumentSettings().DocumentFolder + std::string(fileName.substr(2));
    return std::string(fileName);
}

bool TScaleCanvas::PictureFileThere(const std::string& path) {
    const auto [at, added] = pictureLookups_.try_emplace(path, false);
    if (added) at->second = FileExists(path);
    return at->second;
}

int TScaleCanvas::LoadPictureIntoImageList(std::string_view fileName) {
    if (!IsBitmapPictureKind(PictureKindOf(fileName))) return -1;
    try {
        return ImageList.Add(
            ReadCellPicture(PictureFilePath(fileName), ImageCellWidth, ImageCellHeight));
    } catch (const EPictureError&) {
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void TScaleCanvas::SetUseImageList(bool value) {
    UseImageList = value;
    ImageList.Clear();
    ForgetPictureLookups();
    Polygons.Pack();
    Images.Pack();
    if (!value) {
        for (const auto& polygon : Polygons)
            polygon->ImageIndex = -1;
        for (const auto& image : Images)
            image->ImageIndex = -1;
        return;
    }
    // Positions in `loaded` are the cell indexes: every cell added is one name appended.
    std::vector<std::string> loaded;
    for (const auto& polygon : Polygons)
        AssignCell(*this, *polygon, polygon->TextureFile, loaded);
    for (const auto& image : Images)
        AssignCell(*this, *image, image->FileName, loaded);
}
