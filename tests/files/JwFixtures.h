// Fixtures of the JW_CAD file tests: a temporary folder, whole files as bytes, a small drawing
// with every kind the format carries, and the little-endian numbers of a file.
#pragma once

#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

struct TJwFolder {
    QTemporaryDir dir;
    std::string Path(const char* name) const {
        return QStringToCp932(dir.filePath(QString::fromUtf8(name)));
    }
};

inline std::string FileBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(LoadFileBytes(path, bytes)) << path;
    return bytes;
}

// Written plainly: the damaged-file loops write thousands of files.
inline void PutFileBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file) << path;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    EXPECT_EQ(std::fclose(file), 0);
}

template <class T> T ValueAt(const std::string& bytes, size_t at) {
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <class T> void SetValueAt(std::string& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// A text measured and stored with the sizes of its kind, as a reader stores it.
inline void AddKindText(TScaleCanvas& sc, const std::string& text, int kind, int vertical,
                        float angle, int layer, float x, float y, bool buffer = false) {
    int color = 0;
    float width = 0, height = 0, spacing = 0;
    sc.GetTextKind(kind, color, width, height, spacing);
    auto add = buffer ? &TScaleCanvas::AddTextToBuffer : &TScaleCanvas::AddText;
    (sc.*add)(text, 2, "", vertical, Cp932Literal("ＭＳ ゴシック"), 1, 1, layer, 0, 0, 0, 0, kind,
              color, angle, width, height, spacing, x, y);
}

// A new A3 document holding a line, an arc, two texts ("ab" and a vertical "c" at 90 degrees)
// and a point, with its header values, names and tables changed from the defaults. Group 1 is
// hidden, and so are its shapes.
inline void MakeSmallDrawing(TScaleCanvas& sc) {
    sc.NewDocument();
    sc.TextStyle().TextKindHeight[4] = 45;
    sc.Layers().ShowGroup[1] = 0;
    const std::string gothic = Cp932Literal("ＭＳ ゴシック");
    sc.AddLine(3, 2, 10, 20, 110, 70, 17, 0, 1);
    sc.AddArc(5, 1, 200, 100, 42, 30, 120, 0.5f, 10, 18, 0, 1);
    AddKindText(sc, "ab", 4, 0, 0, 2, 50, 60);
    AddKindText(sc, "c", 5, 1, 90, 3, 80, 90);
    sc.AddPoint(6, 4, 300, 200, 1, 1);
    std::memcpy(sc.Layers().LayerNames[17].data(), "wall", 4);
    std::memcpy(sc.Layers().GroupNames[1].data(), "plan", 4);
    std::memcpy(sc.JwHeaderState().Comment1.data(), "first", 5);
    sc.Layers().CurrentScale = 50;
    sc.DocumentSettings().CurrentColor = 4;
    sc.Layers().CurrentLayer = 17;
    sc.View().Grid_dx = 2.5f;
    sc.Layers().GroupScales[1] = 100;
    sc.DocumentSettings().DimensionSettings.Ints[3] = 1;
    sc.JwHeaderState().JwValues.Head4Kept[1] = -7.25f;
    sc.Modified = true;
}
