// A print request for the whole of a drawing's paper at its own scale, as the tests print a
// drawing as a job of its own.
#pragma once

#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"
#include "print/PrintJobs.h"

#include <QString>

inline TPrintRequest WholePaperRequest(const TScaleCanvas& sc, const QString& name) {
    const TFloatRect paper = sc.DocumentSettings().PaperFrame;
    TPrintRequest request;
    request.DocumentName = name;
    request.PaperWidth = paper.X2 - paper.X1;
    request.PaperHeight = paper.Y2 - paper.Y1;
    request.OriginX = paper.X1;
    request.OriginY = paper.Y1;
    request.Region.X1 = paper.X1, request.Region.Y1 = paper.Y1;
    request.Region.X2 = paper.X2, request.Region.Y2 = paper.Y2;
    return request;
}
