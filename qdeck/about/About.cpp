/*
 * Builds the modeless About box and the texts it shows. The constructor lays out every part at
 * fixed pixel positions but leaves the two labels empty; showEvent has FormShow compute and set
 * their texts and then centres the box. The figures are therefore those of the moment of showing
 * and don't change while the box stays open. Closing leads to the destructor, which keeps the
 * global pointer AboutBox from outliving the box.
 */
#include "qdeck/about/About.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShowEvent>

#include "base/Genutils.h"
#include "platform/resources/StringTable.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"
#include "platform/qt/ScreenCentre.h"

namespace quill::qdeck {

TAboutBox* AboutBox = nullptr;

namespace {

// The product picture: a page of text lines under a quill.
QPixmap ProductPixmap() {
  QPixmap pixmap(264, 52);
  pixmap.fill(QColor(0, 0, 0x80));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF4, 0xF0, 0xE0));
  p.drawRect(14, 6, 34, 40);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
  // Alternates short and long lines: y runs 13, 19, 25, 31, 37, 43, and 13, 25 and 37 leave 1
  // modulo 12, so these end at x 36 and the others at 43.
  for (int y = 13; y < 44; y += 6) p.drawLine(19, y, y % 12 == 1 ? 36 : 43, y);
  QPainterPath quill;
  quill.moveTo(30, 44);
  quill.cubicTo(40, 30, 52, 14, 66, 4);
  quill.cubicTo(58, 18, 48, 32, 30, 44);
  p.setPen(QPen(QColor(0xFF, 0xD7, 0x40), 1.5));
  p.setBrush(QColor(0xFF, 0xE8, 0x90));
  p.drawPath(quill);
  QFont font("Arial");
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0xFF, 0xFF, 0xFF));
  p.drawText(QRect(76, 0, 184, 52), Qt::AlignVCenter | Qt::AlignLeft, "Quillaret Tools");
  return pixmap;
}

QFont LabelFont() {
  QFont font("Arial");
  font.setPixelSize(12);
  return font;
}

}  // namespace

std::string AboutMemoryText() {
  using sysinfo::GetFreeSystemResources;
  // The division drops the remainder, so 2047 becomes 1 before formatting. Each bracket after a CR
  // opens the next line and is closed after that line's word.
  return "Memory free:\r" + FormatThousands(static_cast<int64_t>(GetFreeMemory() / 1024)) + "K +\r" +
         std::to_string(GetFreeSystemResources(sysinfo::GFSR_SYSTEMRESOURCES)) + "% General\r[" +
         std::to_string(GetFreeSystemResources(sysinfo::GFSR_USERRESOURCES)) + "% Windows]\r[" +
         std::to_string(GetFreeSystemResources(sysinfo::GFSR_GDIRESOURCES)) + "% Graphics]";
}

std::string AboutVersionText() {
  char version[13];  // the version passes through 13 bytes: 12 characters at most
  resources::LoadString(resources::ProgramModule(), kVersionStringId, version, sizeof version);
  return "Version " + std::string(version) + "  (" + ProgramFileDateText() + ")";
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  // Makes close() delete the box, so it has to be created with new, as ShowAboutBox does.
  setAttribute(Qt::WA_DeleteOnClose);
  if (parent) setWindowIcon(parent->windowIcon());
  setFixedSize(298, 213);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setLineWidth(2);
  Panel1->setGeometry(8, 8, 282, 161);

  PicturePanel = new QFrame(Panel1);
  PicturePanel->setObjectName("PicturePanel");
  PicturePanel->setFrameShape(QFrame::Panel);
  PicturePanel->setFrameShadow(QFrame::Sunken);
  PicturePanel->setGeometry(8, 8, 266, 54);
  ProductPicture = new QLabel(PicturePanel);
  ProductPicture->setObjectName("ProductPicture");
  ProductPicture->setGeometry(1, 1, 264, 52);
  // The pixmap has the label's own size of 264 by 52, so nothing is stretched; the label sits one
  // pixel inside the 266 by 54 frame and leaves its edge visible.
  ProductPicture->setScaledContents(true);
  ProductPicture->setPixmap(ProductPixmap());

  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  VersionLabel = new QLabel(Panel1);
  VersionLabel->setObjectName("VersionLabel");
  VersionLabel->setFont(LabelFont());
  VersionLabel->setPalette(black);
  VersionLabel->setTextFormat(Qt::PlainText);
  VersionLabel->setGeometry(10, 68, 262, 16);
  MemoryLabel = new QLabel(Panel1);
  MemoryLabel->setObjectName("MemoryLabel");
  MemoryLabel->setFont(LabelFont());
  MemoryLabel->setPalette(black);
  MemoryLabel->setTextFormat(Qt::PlainText);
  MemoryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MemoryLabel->setGeometry(10, 86, 262, 72);

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  QFont bold = OKButton->font();
  bold.setBold(true);
  OKButton->setFont(bold);
  // Centres the button in the 298 pixels of the box: (298 - 75) / 2 is 111.5, cut to 111.
  OKButton->setGeometry(111, 178, 75, 27);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::CloseAbout);
}

// Closing frees the box (WA_DeleteOnClose) and clears the reference.
TAboutBox::~TAboutBox() {
  // The test leaves the pointer alone when it names another box or is null already, as after
  // FreeAboutBox, which clears it before the delete.
  if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance on restoring a minimised
  // window; the texts and the place the user gave the box then stay as they are.
  if (event->spontaneous()) return;
  FormShow();
  qt::CentreOnScreen(*this);
}

// Keeps the bytes in the members and gives the labels a converted copy, so MemoryText and
// VersionText return what was last put on show.
void TAboutBox::FormShow() {
  memory_ = AboutMemoryText();
  version_ = AboutVersionText();
  MemoryLabel->setText(msg::ToWidgetText(memory_));
  VersionLabel->setText(msg::ToWidgetText(version_));
}

// Qt defers the deletion that close() causes until control is back in the event loop, so the
// button whose click is being handled still exists when this returns.
void TAboutBox::CloseAbout() { close(); }

}  // namespace quill::qdeck
