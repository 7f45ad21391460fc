/*
 * Turns the live settings into lines of text and shows them in a list with jump buttons. Window
 * activation runs FormActivate, which empties the list, reads the settings through global getters
 * and passes each finished line to Add. Add stores a line twice, as a list item and in lines_, so
 * a row number means the same in both. While building, FormActivate notes the rows of five
 * headings, and BtnClick later scrolls to them. The delegate decides from a line's bytes alone
 * whether to draw it as a heading, so the wording of a line also sets its look.
 */
#include "qdeck/allsettings/Allsets.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Genutils.h"
#include "base/Markers.h"
#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/allsettings/CharacterSet.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/ValueForms.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/LineReader.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

TAllSettingsDlg* AllSettingsDlg = nullptr;

namespace {

constexpr std::size_t kMaxLine = 255;
// Item role for the line's original bytes, kept beside the converted display text so that the
// heading test works on bytes.
constexpr int kLineRole = Qt::UserRole + 1;

std::string Str(uint16_t id) { return LoadResourceText(id); }
std::string Text(const char* s) { return s ? s : ""; }
// A char[] slot of a record, up to its NUL or its end.
template <std::size_t N>
std::string Slot(const char (&s)[N]) {
  // A slot filled to its last byte has no NUL, so the search stops at N.
  return std::string(s, strnlen(s, N));
}
// A length-prefixed text of a record holding at most `max` characters.
std::string Prefixed(const unsigned char* s, std::size_t max) {
  // The first byte is the length. It is capped at max, so a length byte of 200 with max 80 yields
  // 80 characters.
  if (!s) return "";
  return std::string(reinterpret_cast<const char*>(s + 1), std::min<std::size_t>(s[0], max));
}
std::string Label(uint16_t id, const std::string& value) { return Str(id) + ": " + value; }
const char* LowYesNo(bool b) { return b ? "yes" : "no"; }
std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
// A sort key's name; a key past the table has none.
std::string SortName(uint8_t key) {
  return key < kSortColumnCount && SortColumnNames[key] ? SortColumnNames[key] : "";
}
// 14 decimals in width 15, trailing zeros removed. The store keeps about
// 11 significant digits: rounding to them first keeps the noise of the last
// bits out of the decimals.
std::string PValue(double v) {
  // The largest double has 309 digits before the point; with 14 decimals and a sign it still fits.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.11g", v);
  v = std::strtod(buf, nullptr);
  std::snprintf(buf, sizeof buf, "%15.14f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // For example 0.05 prints as "0.05000000000000" and comes back as "0.05". Only zeros are
  // removed, so the point stays: 1 gives "1.".
  return s;
}
std::string OneDecimalWidth3(double v) {
  char buf[400];
  // The width is a minimum: 5 gives "5.0" and 12.5 gives "12.5" uncut.
  std::snprintf(buf, sizeof buf, "%3.1f", v);
  return buf;
}

QPixmap Glyph(QColor colour, const char* letter) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(colour.darker(150));
  p.setBrush(colour);
  // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
  // inside the 16 by 16 square.
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont font("Arial");
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
  return pixmap;
}

}  // namespace

bool IsHeadingLine(std::string_view line) {
  // Only the bytes a to z count. Digits, punctuation and accented letters leave a line a heading,
  // so a value line depends on the lower-case letters in its label or value.
  return std::none_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void TSetsLBDrawItem::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  // The view hands the same painter to row after row, so the font and pen set here must be undone
  // by the restore at the end.
  painter->save();
  painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
  const std::string line = index.data(kLineRole).toByteArray().toStdString();
  QFont font = option.font;
  font.setBold(IsHeadingLine(line));
  painter->setFont(font);
  painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
  painter->drawText(option.rect.adjusted(Indent(line), 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

QSize TSetsLBDrawItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The fixed height makes all rows equally high, which the list's uniform item sizes setting
  // relies on.
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

// Builds the controls but leaves the list empty; the first activation fills it.
TAllSettingsDlg::TAllSettingsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AllSettingsDlg");
  setWindowTitle("Current Settings");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont font("Arial");
  font.setPixelSize(12);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);
  setFixedSize(525, 249);

  SetsLB = new QListWidget(this);
  SetsLB->setObjectName("SetsLB");
  SetsLB->setGeometry(8, 8, 401, 225);
  SetsLB->setUniformItemSizes(true);
  SetsLB->setItemDelegate(new TSetsLBDrawItem(SetsLB));
  SetsLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto button = [this](const char* name, const char* caption, int y) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(417, y, 100, 26);
    // Push buttons in a dialog are auto-default, so a focused jump button would take the Enter
    // key. Switching that off leaves Enter to OK.
    b->setAutoDefault(false);
    return b;
  };
  OKBtn = button("OKBtn", "OK", 8);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  TextBitBtn = button("TextBitBtn", "Text", 48);
  TagsBitBtn = button("TagsBitBtn", "Tags", 78);
  LBitBtn = button("LBitBtn", "Linescan", 118);
  KWBitBtn = button("KWBitBtn", "Salienta", 148);
  QBitBtn = button("QBitBtn", "Tallyrex", 178);
  LBitBtn->setIcon(Glyph(QColor(0x20, 0x60, 0xB0), "L"));
  KWBitBtn->setIcon(Glyph(QColor(0xB0, 0x40, 0x20), "S"));
  QBitBtn->setIcon(Glyph(QColor(0x20, 0x80, 0x40), "T"));
  for (QPushButton* b : {TextBitBtn, TagsBitBtn, LBitBtn, KWBitBtn, QBitBtn})
    connect(b, &QPushButton::clicked, this, [this, b] { BtnClick(b); });

  AllSettingsDlg = this;
  qt::OnActivationChange(this, [this](bool active) {
    if (active) FormActivate();
  });
}

TAllSettingsDlg::~TAllSettingsDlg() {
  // Clears the global only if it still points here, so destroying an older view does not lose a
  // newer one.
  if (AllSettingsDlg == this) AllSettingsDlg = nullptr;
}

void TAllSettingsDlg::Add(std::string line) {
  // The cut comes before the text is stored, so the item's display text, its byte role and lines_
  // all hold the same at most 255 bytes.
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  auto* item = new QListWidgetItem(msg::ToWidgetText(line));
  item->setData(kLineRole, QByteArray::fromStdString(line));
  SetsLB->addItem(item);
  lines_.push_back(std::move(line));
}

void TAllSettingsDlg::FormActivate() {
  // The report of a missing tag file activates the view again while it is
  // being built: that activation finds the list under way.
  if (building_) return;
  building_ = true;
  // Both stores are emptied together, because the heading rows are taken from the size of lines_
  // but used on SetsLB.
  SetsLB->clear();
  lines_.clear();
  // Gives the row that the next Add will fill: with 30 lines present it returns 30. It must
  // therefore be called directly before the heading is added.
  auto index = [this] { return static_cast<int16_t>(lines_.size()); };

  // General settings.
  Add(Str(1));
  Add(Label(7, LowYesNo(ShowHelpAutomatically)));
  Add(Label(2, LowYesNo(GETRETRIEVELASTFILE())));
  Add(Label(3, Text(GETLASTFILENAME())));
  Add(Label(6, Text(GETINTERNETBROWSER())));
  Add(Label(110, Text(GETDEFAULTFILEMANAGER())));
  Add(Label(4, GETDEFAULTNUMBERING() ? "on" : "off"));
  Add(Str(10));
  Add(Label(11, LowYesNo(!PRINTSBLACKANDWHITE())));
  Add(Str(40));
  Add(Label(41, Text(GETDEFAULTTEXTDIR())));
  Add(Label(101, Text(GETDEFAULTDIR(1))));
  Add(Label(102, Text(GETDEFAULTDIR(2))));
  Add(Label(100, Text(GETDEFAULTDIR(0))));
  Add(Str(50));
  Add(Text(GETFONTFAMILY()) + " points");

  // Stop lists: Linescan, Salienta, Tallyrex.
  Add(Str(60));
  const struct {
    uint8_t list;
    uint16_t label;
  } stops[] = {{1, 101}, {2, 102}, {0, 100}};
  // The list numbers are the getters' own, and the table fixes the order of display. Each list
  // gets a name line and an activated line, with a word count between them if it has a file.
  for (const auto& s : stops) {
    const std::string name = Text(GETSTOPFILENAME(s.list));
    Add(Label(s.label, name));
    // A name of one character or none counts as no file, so no word count is shown. The tag files
    // below follow the same rule.
    if (name.size() > 1) Add("no. of words: " + std::to_string(N_STOPWORDS(s.list)));
    Add(std::string("activated: ") + LowYesNo(GETSTOPWANTED(s.list)));
  }

  // Tags.
  const TTextSettings* ts = GETTEXTSETTINGS();
  TTextSettings text{};
  // Works on a copy. If the getter returns null, the zeroed record stands in, and the text and
  // Tallyrex sections further down still have something to read.
  if (ts) text = *ts;
  TagsHeadingIndex = index();
  Add(Str(70));
  const std::string tag_file = Text(GETTAGFILENAME());
  Add(Label(71, tag_file));
  if (tag_file.size() > 1) {
    if (FileExists(tag_file)) {
      Add("no. of words: " + std::to_string(N_TAGWORDS()));
    } else if (!couldnt_find_reported_) {
      // Set before the report, since the report can activate the view again. It is not reset by a
      // rebuild, so one view reports a missing tag file at most once.
      couldnt_find_reported_ = true;
      ShowCouldntFind(tag_file);
    }
  }
  Add(std::string("activated: ") + LowYesNo(ARETAGSWANTED()));
  const std::string translate_file = Text(GETTAGTRANSLATEFILENAME());
  Add(Label(76, translate_file));
  if (translate_file.size() > 1) Add("no. of words: " + std::to_string(N_TAGTRANSLATEWORDS()));
  Add(std::string("activated: ") + LowYesNo(ARETAGTRANSLATIONSWANTED()));
  Add(Label(72, Slot(text.TagsToIgnore)));
  Add(std::string("activated: ") + LowYesNo(text.IgnoreTags));
  Add(Label(69, Text(GETSECTIONCUTSTART(1))));
  Add(Label(79, Text(GETSECTIONCUTEND(1))));
  Add(std::string("activated: ") + LowYesNo(GETCUTTING_SECTION()));
  Add(Label(73, LowYesNo(GETTEXTSELECTINGWITHIN())));
  Add(Label(74, LowYesNo(GETTEXTSELECTINGATALL())));

  // Text characteristics.
  TextHeadingIndex = index();
  Add(Str(80));
  // A language past the table has no name.
  Add(Label(93, text.Language < kLanguageCount ? LanguageNames[text.Language] : ""));
  // The notebook's code-page list moves to the entry the name is made from.
  if (TMultPageDlg* notebook = MultPageDlg()) notebook->SelectCurrentCodePage();
  Add(Label(81, CharacterSetText(text.CodePage)));
  Add("codepage : " + std::to_string(text.CodePage));
  Add(Label(82, LowYesNo(text.HyphenSeparatesWords)));
  Add(Label(84, Slot(text.AcceptableLetters)));
  const TConcSaveRec* cs = GETCONCSAVEREC();
  TConcSaveRec conc{};
  if (cs) conc = *cs;
  static const char* const kFormats[] = {"Text format: ASCII", "Text format: HTML", "Text format: SGML"};
  // A format number of 3 or more has no text and adds no line, so the rows after it move up by
  // one.
  if (conc.TextFormat < 3) Add(kFormats[conc.TextFormat]);
  const struct {
    uint16_t label;
    // Held as a reference to the whole array, not as a pointer, so that Slot can deduce the length
    // 21 and stop there.
    const char (&marker)[21];
  } markers[] = {{91, text.StartOfHeading},   {89, text.StartOfSentence}, {90, text.StartOfParagraph},
                 {85, text.EndOfHeading},     {88, text.EndOfSentence},   {86, text.EndOfParagraph}};
  for (const auto& m : markers) Add(Label(m.label, MarkerToDisplay(Slot(m.marker).c_str())));
  Add(Label(87, Text(GETDEFAULTTEXTSPECS())));
  Add("no. of text files selected: " + FormatThousands(static_cast<int32_t>(GETTEXTCOLLCOUNT())));
  Add("no. of bytes: " + FormatThousands(static_cast<int32_t>(GETTOTALBYTES())));
  const int16_t dirs = GETTEXTDIRCOUNT();
  Add("no. of directories: " + std::to_string(dirs));
  // Lists at most 50 names: with 60 directories, the first 50 are followed by " (etc.)". Lowering
  // A to Z also keeps a name such as "C:\TEXTS" from being drawn as a heading.
  for (int16_t n = 1; n <= std::min<int16_t>(50, dirs); ++n) Add(LowerAZ(Text(GETTEXTDIRNAME(n))));
  if (dirs > 50) Add(" (etc.)");

  // Linescan.
  LinescanHeadingIndex = index();
  Add(Str(120));
  Add(Label(121, Text(GETTOOLEXTENSION(1))));
  Add(Label(122, Prefixed(GETDEFAULTSEARCHWORD(), 80)));
  Add(Label(123, Prefixed(GETDEFAULTEXCLUSIONWORD(), 80)));
  Add(Label(124, Prefixed(GETDEFAULTCONTEXTWORD(), 79)));
  Add(Label(125, std::to_string(GETDEFAULTCONCLINESWANTED())));
  const uint8_t* sort = GETDEFAULTSORT();
  // Shows the first two sort keys. The comma stays when a key has no name or there is no sort
  // record.
  Add(Label(126, sort ? SortName(sort[0]) + "," + SortName(sort[1]) : ","));
  Add(Label(128, LowYesNo(GETDEFAULTBLANKING())));
  Add(Label(129, LowYesNo(GETDEFAULTSEEKCOLLOCATES())));
  Add(Label(130, std::to_string(GETDEFAULTCOLLOCMINLENGTH())));
  Add(Label(131, std::to_string(GETDEFAULTCOLLOCMINFREQ())));
  auto horizons = [](const THorizons* h) {
    THorizons v = h ? *h : THorizons{};
    // The minus sign is plain text before the left value: 5 and 5 give ": -5 to +5", and a left
    // value of 0 shows as "-0".
    return ": -" + std::to_string(v.Left) + " to +" + std::to_string(v.Right);
  };
  Add(Str(132) + horizons(GETDEFAULTCOLLOCHORIZONS()));
  Add(Str(133) + horizons(GETDEFAULTCONTEXTHORIZONS()));
  Add(Label(135, std::to_string(GETCONCCHARSINSAVEAS())));

  // Salienta.
  SalientaHeadingIndex = index();
  Add(Str(140));
  Add(Label(141, Text(GETTOOLEXTENSION(2))));
  Add(Label(171, Text(GETMATCHLISTFILENAME())));
  Add(Label(142, std::to_string(GETMAXKEYWORDS())));
  Add(Label(143, std::to_string(GETMINKEYWORDSFREQ())));
  Add(Label(144, PValue(GETMIN_X2())));
  Add(Label(145, OneDecimalWidth3(GETKWPLOTGREYPERCENT())));
  Add(Label(146, GETKEYNESSPROC() == 0 ? Str(148) : Str(147)));
  Add(Str(150) + ":");
  Add(Label(151, Text(GETKWDBEXTENSION())));
  Add(Label(152, std::to_string(GETMINKWDBFREQ())));
  Add(Label(153, std::to_string(GETMINIMUMASSOCIATEFREQUENCY())));

  // Tallyrex.
  TallyrexHeadingIndex = index();
  Add(Str(160));
  Add(Label(83, LowYesNo(text.NumbersIncluded)));
  Add(Label(171, Text(GETMATCHLISTFILENAME())));
  Add(Label(161, Text(GETTOOLEXTENSION(0))));
  Add("word lengths: " + std::to_string(GETMINIMUMWORDLENGTH()) + "-" + std::to_string(GETMAXIMUMWORDLENGTH()));
  Add(std::string("shorten any longer ones: ") + LowYesNo(!GETEXACTWORDLENGTH()));
  Add("word frequencies: " + std::to_string(GETMINIMUMWORDFREQUENCY()) + "-" +
      FormatThousands(static_cast<int32_t>(GETMAXIMUMWORDFREQUENCY())));
  Add(Label(166, std::to_string(GETTOKENLIMIT())));
  // The cluster size is shown only when word clusters are in use; otherwise one fixed line takes
  // its place, so the row count stays the same.
  if (ISDOUBLINGWORDS()) Add(Label(167, std::to_string(GETWORDCLUSTERSIZE())));
  else Add("process single words: yes");
  Add(Label(168, LowYesNo(GETCLOSE_STATWINDOW())));
  Add(Label(169, LowYesNo(GETCUTLOWCASE())));

  // Indexing.
  Add(Str(190));
  TMutualInfoSettings mi{};
  GETMUTUALINFOSETTINGS(&mi);
  Add(Label(191, LowYesNo(mi.ComputeLog2)));
  Add(Label(192, LowYesNo(mi.IgnoreBreaks)));
  // Here the left horizon itself is negated, so 5 gives "-5 to +5" but 0 gives "0 to".
  Add(Label(193, std::to_string(-static_cast<int32_t>(mi.LeftHorizon)) + " to +" + std::to_string(mi.RightHorizon)));
  Add(Label(195, GeneralText(mi.MinMutualInfo, 15)));
  Add(Label(196, GeneralText(mi.MaxPercent, 15)));

  // Colours.
  Add(Str(20));
  // Label ids 21 to 34 go with colours 0 to 13. Each foreground is paired with the background
  // kWorkingBackground places further on.
  for (int i = 0; i < 14; ++i)
    Add(Str(static_cast<uint16_t>(21 + i)) + " " + ColoursToText(WorkingColours[i], WorkingColours[kWorkingBackground + i]));

  SetsLB->scrollToTop();
  // Cleared only after the last line, so the next activation builds afresh.
  building_ = false;
}

void TAllSettingsDlg::BtnClick(QObject* sender) {
  int16_t row = -1;
  if (sender == QBitBtn) row = TallyrexHeadingIndex;
  else if (sender == KWBitBtn) row = SalientaHeadingIndex;
  else if (sender == LBitBtn) row = LinescanHeadingIndex;
  else if (sender == TextBitBtn) row = TextHeadingIndex;
  else if (sender == TagsBitBtn) row = TagsHeadingIndex;
  // An unknown sender leaves row at -1. Before the first build the headings are all 0 and the list
  // is empty, so the count check stops those clicks too.
  if (row < 0 || row >= SetsLB->count()) return;
  SetsLB->setCurrentRow(row);
  SetsLB->scrollToItem(SetsLB->item(row), QAbstractItemView::PositionAtTop);
  SetsLB->viewport()->update();
}

void TAllSettingsDlg::OKBtnClick() { accept(); }

void ShowAllSettingsDlg(QWidget* owner) {
  // The dialog lives on the stack: it is destroyed once the modal run returns, and its destructor
  // resets AllSettingsDlg.
  TAllSettingsDlg dialog(owner);
  qt::ExecModal(dialog);
}

}  // namespace quill::qdeck
