// A painted gauge of the class library's kind: a horizontal bar that fills
// from the left and shows its percentage, or a needle over a half dial
// (without text). Colours are Windows RGB values (red in the lowest byte).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace quill::qt {

enum class GaugeKind : uint8_t { HorizontalBar, Needle };

class Gauge : public QWidget {
  Q_OBJECT

 public:
  explicit Gauge(GaugeKind kind = GaugeKind::HorizontalBar, QWidget* parent = nullptr);

  GaugeKind Kind() const { return kind_; }
  void SetKind(GaugeKind kind);

  // The position, 0..100; a value outside that range is ignored and the
  // gauge keeps its last value.
  int Progress() const { return progress_; }
  void SetProgress(int percent);

  // Fore: the filled part of a bar, the needle and dial of a needle gauge;
  // back: the rest. Black on white until set.
  uint32_t ForeColor() const { return fore_; }
  uint32_t BackColor() const { return back_; }
  void SetForeColor(uint32_t rgb);
  void SetBackColor(uint32_t rgb);

  // A bar shows "N%" centred unless told not to; a needle never shows text.
  bool ShowText() const { return show_text_; }
  void SetShowText(bool show);
  // The text drawn now ("" when none is shown).
  QString Text() const;

  // A one-pixel black frame (the class library's single border); on until set.
  bool Bordered() const { return bordered_; }
  void SetBordered(bool bordered);

  static QColor ToQColor(uint32_t rgb);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintBar(class QPainter& painter, const QRect& inner);
  void PaintNeedle(class QPainter& painter, const QRect& inner);

  GaugeKind kind_;
  int progress_ = 0;
  uint32_t fore_ = 0x000000;
  uint32_t back_ = 0xFFFFFF;
  bool show_text_ = true;
  bool bordered_ = true;
};

}  // namespace quill::qt
