#pragma once
// Paints a scatter drawing: white background, its lines, texts and circles, and the 1-pixel border.
#include <QFont>

#include "plots/scatter_geometry.hpp"

class QPainter;

namespace orvanta {

// "Segoe UI", falling back to DejaVu Sans, at the point size.
QFont plot_font(int point_size, bool bold = false);

// Paints onto an area of width x height pixels at the painter's origin.
void paint_scatter(QPainter& painter, const ScatterDrawing& drawing, int width, int height);

}  // namespace orvanta
