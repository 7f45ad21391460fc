// Owner drawing of an outline row: tree lines made of small pictures, the
// node's picture and its text, from a description of the row, so every
// outline of the Controller (the directory tree, the map of the tools)
// draws its rows alike.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

namespace quill::qdeck {

// What a row shows. Level 1 is a top node. continues[i - 1], for the
// columns i = 1 .. level - 1, tells whether the node's ancestor at level i
// has a child below the node (so its line goes on past this row); for the
// column of the parent (i = level - 1) that is: the node is not its
// parent's last child.
struct TOutlineRow {
  int level = 1;
  std::vector<bool> continues;
  bool has_children = false;
  bool expanded = false;
  bool focused = false;
  std::string text;                 // bytes of the widget code page
  const QImage* extra = nullptr;    // a picture drawn after the text, or null
};

// The three line pictures (junction, corner, vertical) and the node
// pictures (leaf, open, closed). A null image draws nothing.
struct TOutlinePictures {
  QImage junction, corner, vertical;
  QImage leaf, open, closed;
};

struct TOutlineColours {
  QColor window = Qt::white, window_text = Qt::black;
  QColor highlight = QColor(0, 0, 128), highlight_text = Qt::white;
};

// Draws the row into rect. Line columns are 16 pixels wide, starting 2
// pixels in; silver pixels (192, 192, 192) of every picture take the brush
// colour (the window colour). The text stands 2 pixels after the node's
// picture; a focused row has its text on the highlight colour.
void DrawOutlineRow(QPainter& painter, const QRect& rect, const TOutlineRow& row, const TOutlinePictures& pictures,
                    const TOutlineColours& colours = {});

// One picture at x of rect's top (silver as the brush colour); the width
// it took, 0 for a null picture.
int DrawOutlineBitmap(QPainter& painter, const QRect& rect, int x, const QImage& picture, const QColor& brush);

// The picture of one of LEXPOOL's bitmap handles; a null image for 0 or an
// unknown handle.
QImage OutlinePicture(uint16_t bitmap);

}  // namespace quill::qdeck
