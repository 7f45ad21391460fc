/*
 * Builds a window of three linked lists, the ideas, the toolbar buttons and a tree map, and turns
 * a selection in them into a tool to run. The constructor makes the controls, then registers the
 * window and loads the pictures; each showing reads the caller, its data kind and its button
 * options afresh. Selections pass through AnyThingClick, which sets RunTool, ClickedListTag and
 * NodeChosen for the Run and Help buttons. The lists are painted by delegates that call back into
 * the form, so a change of form state needs a repaint, not a change of the items.
 */
#include "qdeck/whereami/Tips.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "lexpool_registry.h"
#include "platform/shell/Shell.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/support/SharedUI.h"
#include "qdeck/whereami/Wrapping.h"
#include "platform/qt/ScreenCentre.h"

namespace quill::qdeck {

namespace {

// Becomes null by itself when the owner deletes the form, so TipsForm() never returns a dangling
// pointer and CreateTipsForm can make another.
QPointer<TTipsForm> g_tips_form;

constexpr int kHeaderHeight = 25;
constexpr int kBottomPanelHeight = 41;
constexpr int kButtonsGroupHeight = 153;
constexpr int kButtonRowHeight = 18;
constexpr int kMapRowHeight = 16;
constexpr int kMinIdeaHeight = 16;
constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
// Each map item carries its node number under this role; that number leads from an item back to
// tips::MapNodes, nodes_ and NodePictures.
constexpr int kRoleNode = Qt::UserRole + 1;
const QColor kLightGrey(192, 192, 192);

// A delegate that hands painting and sizes to the form.
class TOwnerDraw : public QStyledItemDelegate {
 public:
  using Paint = std::function<void(QPainter&, const QStyleOptionViewItem&, const QModelIndex&)>;
  using Size = std::function<QSize(const QStyleOptionViewItem&, const QModelIndex&)>;
  TOwnerDraw(QObject* parent, Paint paint, Size size)
      : QStyledItemDelegate(parent), paint_(std::move(paint)), size_(std::move(size)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The drawing callbacks move the origin, clip and change the pen and background mode; without
    // save and restore these would carry over into the next row.
    painter->save();
    paint_(*painter, option, index);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return size_(option, index);
  }

 private:
  Paint paint_;
  Size size_;
};

// The map's own node pictures: a page for a leaf, a box with a minus for
// an open node, with a plus for a closed one; silver is the background.
QImage MapGlyph(char kind) {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(kLightGrey);
  QPainter p(&img);
  p.setPen(Qt::black);
  if (kind == 'l') {
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 8, 11);
    p.drawLine(6, 5, 10, 5);
    p.drawLine(6, 8, 10, 8);
  } else {
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 9, 9);
    p.drawLine(5, 7, 10, 7);
    // A box already has its horizontal bar, so the upright line added for 'c' makes the plus; 'o'
    // keeps the bar alone as a minus.
    if (kind == 'c') p.drawLine(7, 5, 7, 10);
  }
  return img;
}

// Entry n is bit n % 8 of byte n / 8, so entry 10 is bit 2 of byte 1. The limit of 48 keeps the
// byte index within 0 to 5, and a negative entry is simply not in the set.
bool InOptions(const TButtonOptions& options, int n) {
  return n >= 0 && n < 48 && (options.Bits[n / 8] & (1u << (n % 8))) != 0;
}

void ExpandAll(QTreeWidgetItem* item) {
  item->setExpanded(true);
  for (int i = 0; i < item->childCount(); ++i) ExpandAll(item->child(i));
}

// The whole subtree is closed, not just its top, so a node that is opened later shows its children
// closed.
void CollapseAll(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) CollapseAll(item->child(i));
  item->setExpanded(false);
}

}  // namespace

TTipsForm* TipsForm() { return g_tips_form.data(); }

void CreateTipsForm(QWidget* owner) {
  if (g_tips_form) return;
  g_tips_form = new TTipsForm(owner);
}

TTipsForm::TTipsForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("TipsForm");
  setWindowTitle(QStringLiteral("Where am I?"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  // The controls must exist before FormCreate, which sizes Panel1, selects nodes_[1] and lays out
  // the window.
  BuildControls();
  resize(468, 385);
  qt::CentreOnScreen(*this);
  FormCreate();
}

TTipsForm::~TTipsForm() { FormDestroy(); }

void TTipsForm::BuildControls() {
  Header1 = new QHeaderView(Qt::Horizontal, this);
  Header1->setObjectName("Header1");
  // A header view shows sections only for a model's columns, so this model exists just to supply
  // the two captions and has no rows.
  header_model_.setColumnCount(2);
  header_model_.setHorizontalHeaderLabels({QStringLiteral("Ideas"), QStringLiteral("Map")});
  Header1->setModel(&header_model_);
  Header1->setStretchLastSection(true);
  Header1->setSectionsClickable(false);
  // Lets the user drag the ideas column down to nothing, leaving the full width to the map.
  Header1->setMinimumSectionSize(0);
  // Only the first section sets the split; the second stretches to fill the rest, so its own size
  // changes are ignored.
  connect(Header1, &QHeaderView::sectionResized, this, [this](int section, int, int) {
    if (section == 0) Header1Sized();
  });

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  TipsGroupBox = new QGroupBox(QStringLiteral("If you want to ..."), Panel1);
  TipsGroupBox->setObjectName("TipsGroupBox");
  ListBox2 = new QListWidget(TipsGroupBox);
  ListBox2->setObjectName("ListBox2");
  // The Tag values 3, 2 and 1 of the lists are the same numbers that AnyThingClick stores in
  // ClickedListTag.
  ListBox2->setProperty("Tag", 3);
  ButtonsGroupBox = new QGroupBox(Panel1);
  ButtonsGroupBox->setObjectName("ButtonsGroupBox");
  ButtonsListBox = new QListWidget(ButtonsGroupBox);
  ButtonsListBox->setObjectName("ButtonsListBox");
  ButtonsListBox->setProperty("Tag", 2);
  for (QGroupBox* box : {TipsGroupBox, ButtonsGroupBox}) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(box == TipsGroupBox ? ListBox2 : ButtonsListBox);
  }
  for (QListWidget* list : {ListBox2, ButtonsListBox}) {
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // currentRowChanged catches the keyboard, and clicked catches a click on the row that is
    // already current. A click on a new row can raise both, which does no harm, as AnyThingClick
    // works everything out again from the current selection.
    connect(list, &QListWidget::currentRowChanged, this, [this, list](int) { AnyThingClick(list); });
    connect(list, &QListWidget::clicked, this, [this, list](const QModelIndex&) { AnyThingClick(list); });
  }
  for (int i = 0; i < tips::kIdeaCount; ++i) {
    auto* item = new QListWidgetItem(msg::ToWidgetText(tips::Ideas[i].text), ListBox2);
    // A provisional height: FormResize replaces it with the height of the wrapped text once the
    // list's width is known.
    item->setSizeHint(QSize(0, kMinIdeaHeight));
  }
  ListBox2->setItemDelegate(new TOwnerDraw(
      ListBox2,
      [this](QPainter& p, const QStyleOptionViewItem& o, const QModelIndex& i) { ListBox2DrawItem(p, i.row(), o.rect); },
      [this](const QStyleOptionViewItem&, const QModelIndex& i) {
        // The size comes from the item's own hint, which is how the heights set by FormResize
        // reach the view.
        QListWidgetItem* item = ListBox2->item(i.row());
        return item ? item->sizeHint() : QSize(0, kMinIdeaHeight);
      }));
  for (int i = 0; i < tips::kButtonEntryCount; ++i) {
    auto* item = new QListWidgetItem(msg::ToWidgetText(tips::ButtonEntries[i].text), ButtonsListBox);
    item->setSizeHint(QSize(0, kButtonRowHeight));
  }
  ButtonsListBox->setUniformItemSizes(true);
  ButtonsListBox->setItemDelegate(new TOwnerDraw(
      ButtonsListBox,
      [this](QPainter& p, const QStyleOptionViewItem& o, const QModelIndex& i) {
        ButtonsListBoxDrawItem(p, i.row(), o.rect, (o.state & QStyle::State_HasFocus) != 0);
      },
      [](const QStyleOptionViewItem&, const QModelIndex&) { return QSize(0, kButtonRowHeight); }));

  Outline1 = new QTreeWidget(this);
  Outline1->setObjectName("Outline1");
  Outline1->setProperty("Tag", 1);
  QFont map_font(QStringLiteral("Arial"));
  map_font.setPixelSize(13);
  Outline1->setFont(map_font);
  Outline1->setHeaderHidden(true);
  // The view adds no indent or branch marks of its own; the delegate gets the row from its left
  // edge and passes the node's level on for drawing.
  Outline1->setIndentation(0);
  Outline1->setRootIsDecorated(false);
  Outline1->setUniformRowHeights(true);
  Outline1->setSelectionMode(QAbstractItemView::SingleSelection);
  // One slot more than there are nodes, so that nodes_ is indexed directly by node numbers, which
  // start at 1.
  nodes_.assign(tips::kNodeCount + 1, nullptr);
  std::vector<QTreeWidgetItem*> open;  // the last node of each level
  for (int n = 1; n <= tips::kNodeCount; ++n) {
    const tips::TMapNode& node = tips::MapNodes[n];
    // MapNodes lists each parent before its children. Going from a level 3 node to a level 2 one
    // cuts the vector to two entries, takes open[0] as the parent and overwrites open[1]. A level
    // that jumped by more than one would find a null parent.
    open.resize(static_cast<std::size_t>(node.level));
    QTreeWidgetItem* item =
        node.level == 1 ? new QTreeWidgetItem(Outline1) : new QTreeWidgetItem(open[node.level - 2]);
    item->setText(0, msg::ToWidgetText(node.text));
    item->setData(0, kRoleNode, n);
    open[node.level - 1] = item;
    nodes_[n] = item;
  }
  Outline1->setItemDelegate(new TOwnerDraw(
      Outline1,
      [this](QPainter& p, const QStyleOptionViewItem& o, const QModelIndex& i) {
        p.setFont(Outline1->font());
        Outline1DrawItem(p, i.data(kRoleNode).toInt(), o.rect, (o.state & QStyle::State_Selected) != 0);
      },
      [this](const QStyleOptionViewItem&, const QModelIndex& i) {
        const int n = i.data(kRoleNode).toInt();
        const int level = n >= 1 && n <= tips::kNodeCount ? tips::MapNodes[n].level : 1;
        const int text = QFontMetrics(Outline1->font()).horizontalAdvance(i.data().toString());
        // Must leave room for what the row draws: a level 3 node with 60 pixels of text and no
        // picture takes 2 + 48 + 2 + 60 + 10 = 122 pixels.
        return QSize(2 + 16 * level + 2 + text + 10 + (NodePictures[n].isNull() ? 0 : NodePictures[n].width()),
                     kMapRowHeight);
      }));
  // Changes of selection made by code set selecting_ and are skipped here; FormShow calls
  // AnyThingClick itself once the map is ready.
  connect(Outline1, &QTreeWidget::currentItemChanged, this, [this] {
    if (!selecting_) AnyThingClick(Outline1);
  });
  // Clicking the node that is already current changes no selection, yet it must make the map the
  // source again after a click in another list.
  connect(Outline1, &QTreeWidget::itemClicked, this, [this] { AnyThingClick(Outline1); });
  connect(Outline1, &QTreeWidget::itemDoubleClicked, this, [this] { Outline1DblClick(); });

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  RunButton = new QPushButton(QStringLiteral("Run Tool"), Panel2);
  RunButton->setObjectName("RunButton");
  HelpBtn = new QPushButton(QStringLiteral("&Help"), Panel2);
  HelpBtn->setObjectName("HelpBtn");
  OKBtn = new QPushButton(QStringLiteral("Close"), Panel2);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  RunButton->setGeometry(8, 7, 97, 27);
  HelpBtn->setGeometry(113, 7, 77, 27);
  OKBtn->setGeometry(198, 7, 77, 27);
  connect(RunButton, &QPushButton::clicked, this, [this] { RunButtonClick(); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });

  MapPictures.leaf = MapGlyph('l');
  MapPictures.open = MapGlyph('o');
  MapPictures.closed = MapGlyph('c');
}

void TTipsForm::FormCreate() {
  NodeChosen = false;
  CurrentDataKind = tips::kNoDataInUse;
  // Two and a half inches wide: 240 pixels at 96 pixels per inch. LayoutControls takes this width
  // as the place of the split.
  Panel1->resize(static_cast<int>(std::lround(ScreenPixelsPerInch() * 2.5)), Panel1->height());
  GETBUTTONOPTIONS(&ButtonOptions);
  // Registered as tool 6 so the Controller's notices reach a window; it has
  // nothing to do with any of them.
  hwnd_ = user::RegisterWindow([](const user::Message&) -> int32_t { return 0; });
  // If no window could be registered, hwnd_ stays 0 and the tool slot is left untouched;
  // FormDestroy makes the same test.
  if (hwnd_ != 0) SETWND(kWhereAmITool, hwnd_);
  for (int s = 0; s < tips::kButtonSlotCount; ++s) {
    // A slot that belongs to no button entry gives a negative number and is skipped, so
    // ButtonPictures is indexed only by real entries.
    const int e = tips::BitmapToButtonEntry(s);
    if (e >= 0) ButtonPictures[e] = OutlinePicture(GETBUTTONBITMAP(static_cast<uint8_t>(s)));
  }
  // Only these nodes get a picture. The others keep a null QImage, which the width calculation and
  // RowOf test for.
  for (int n : {1, 2, 8, 19, 27, 28, 29, 30}) NodePictures[n] = OutlinePicture(GETTOOLBITMAP(tips::NodeToTool(n)));
  MapPictures.junction = OutlinePicture(OutlineBitmaps[0]);
  MapPictures.corner = OutlinePicture(OutlineBitmaps[1]);
  MapPictures.vertical = OutlinePicture(OutlineBitmaps[2]);
  // Selects the top node without running AnyThingClick, so RunTool and the Run button are not
  // touched before the first showing.
  selecting_ = true;
  Outline1->setCurrentItem(nodes_[1]);
  selecting_ = false;
  LayoutControls();
}

void TTipsForm::FormDestroy() {
  // The destructor calls this too, so an earlier direct call must not release things twice.
  if (destroyed_) return;
  destroyed_ = true;
  ButtonPictures.fill(QImage());
  NodePictures.fill(QImage());
  if (hwnd_ != 0) {
    // The slot is cleared only if it still names this window, so a later registration by another
    // is kept. It happens before the window is unregistered, so the slot does not point to a dead
    // handle.
    if (GETWND(kWhereAmITool) == hwnd_) SETWND(kWhereAmITool, 0);
    user::UnregisterWindow(hwnd_);
    hwnd_ = 0;
  }
}

void TTipsForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TTipsForm::FormShow() {
  // Zero means that no list has been used yet, and Help then shows its general topic.
  ClickedListTag = 0;
  // The caller is noted at each showing and kept in the form, so later changes of LastSenderToolId
  // do not alter the highlighting while the window is up.
  CallingTool = LastSenderToolId;
  CurrentDataKind = GETCURRENTLIST();
  GETBUTTONOPTIONS(&ButtonOptions);
  // Resizing a section to the size it already has sends no signal, so Header1Sized is also called
  // directly.
  Header1->resizeSection(0, Panel1->width());
  Header1Sized();
  // For the Controller the button stays off until the user picks something; for other callers
  // AnyThingClick below decides again.
  RunButton->setEnabled(false);
  if (CallingTool == kControllerTool) {
    ButtonsGroupBox->setTitle(QStringLiteral("buttons:"));
    ExpandAll(nodes_[1]);
  } else {
    CollapseAll(nodes_[1]);
    int node;
    // With no data in use the map shows the calling tool's own node; otherwise the node depends on
    // both the data kind and the calling tool.
    if (CurrentDataKind == tips::kNoDataInUse) {
      ButtonsGroupBox->setTitle(msg::ToWidgetText(ToolDisplayName(CallingTool)));
      node = tips::ToolToNode(CallingTool);
    } else {
      ButtonsGroupBox->setTitle(msg::ToWidgetText(DataKindName(CurrentDataKind) + " windows handle"));
      node = tips::DataKindToNode(CurrentDataKind, CallingTool);
    }
    SelectMapNode(node);
    // SelectMapNode silences the map's signal, so RunTool and the Run button have to be brought up
    // to date by hand.
    AnyThingClick(Outline1);
  }
  // The highlighting depends on CallingTool and ButtonOptions, whose change the list cannot notice
  // by itself.
  ButtonsListBox->viewport()->update();
  FormResize();
  Outline1->setFocus();
}

void TTipsForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TTipsForm::FormResize() {
  // The close button ends at 198 + 77 = 275, so the least width is 295 and no button is cut off.
  // If resize() brings in a nested FormResize, that call finds the width sufficient and goes no
  // deeper.
  const int least = OKBtn->x() + OKBtn->width() + 20;
  if (width() < least) resize(least, height());
  LayoutControls();
  // Runs after LayoutControls, because the wrapped height of an idea depends on the list's new
  // width.
  for (int i = 0; i < ListBox2->count(); ++i) ListBox2->item(i)->setSizeHint(QSize(0, MeasureIdea(i)));
  ListBox2->doItemsLayout();
}

void TTipsForm::Header1Sized() {
  Panel1->resize(Header1->sectionSize(0), Panel1->height());
  LayoutControls();
}

void TTipsForm::LayoutControls() {
  const int w = width(), h = height();
  // At the starting height of 385 this is 385 - 25 - 41 = 319, of which the buttons take 153 and
  // the ideas 166. A very low window gives 0 rather than a negative height.
  const int body = std::max(0, h - kHeaderHeight - kBottomPanelHeight);
  // Panel1's width serves as the stored split position, cut back when the window becomes narrower
  // than it.
  const int left = std::clamp(Panel1->width(), 0, w);
  Header1->setGeometry(0, 0, w, kHeaderHeight);
  if (Header1->sectionSize(0) != left) {
    // Without the blocker, the resize would send sectionResized and enter this method again
    // through Header1Sized.
    const QSignalBlocker quiet(Header1);
    Header1->resizeSection(0, left);
  }
  Panel1->setGeometry(0, kHeaderHeight, left, body);
  Outline1->setGeometry(left, kHeaderHeight, w - left, body);
  Panel2->setGeometry(0, h - kBottomPanelHeight, w, kBottomPanelHeight);
  // In a low window the buttons group takes all the space there is and the ideas shrink to
  // nothing.
  const int buttons = std::min(kButtonsGroupHeight, body);
  TipsGroupBox->setGeometry(0, 0, left, body - buttons);
  ButtonsGroupBox->setGeometry(0, body - buttons, left, buttons);
  // Applies the inner layouts now instead of at the next event, so MeasureIdea reads the list's
  // new viewport width.
  TipsGroupBox->layout()->activate();
  ButtonsGroupBox->layout()->activate();
}

int TTipsForm::MeasureIdea(int idea) const {
  QListWidgetItem* item = ListBox2->item(idea);
  // An empty idea gets height 0: it disappears from view, yet its row stays, so list rows and
  // indexes into tips::Ideas still agree.
  if (!item || idea < 0 || idea >= tips::kIdeaCount || !*tips::Ideas[idea].text) return 0;
  // Room for a scroll bar is taken off beforehand, so the height still suffices if the bar appears
  // and narrows the rows.
  const int right = ListBox2->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int x = 2, y = 0;
  // The null painter makes this a measurement only. Using the routine that also draws the text
  // keeps the line breaks of both in step.
  const int bottom = tips::DrawWrapped(nullptr, QFontMetrics(ListBox2->font()), right, x, y, tips::Ideas[idea].text);
  return std::max(bottom, kMinIdeaHeight);
}

void TTipsForm::ListBox2DrawItem(QPainter& painter, int index, const QRect& rect) const {
  const QPalette& pal = ListBox2->palette();
  painter.fillRect(rect, pal.color(QPalette::Base));
  if (index < 0 || index >= tips::kIdeaCount) return;
  const std::string text = tips::Ideas[index].text;
  if (text.empty()) return;
  painter.setFont(ListBox2->font());
  // The wrapping starts from 0, so the origin moves to the row's corner; the clip keeps long text
  // out of the rows around it.
  painter.translate(rect.topLeft());
  painter.setClipRect(QRect(0, 0, rect.width(), rect.height()));
  // In opaque mode the background colour is painted behind the letters, which is what makes the
  // highlighted part stand out.
  painter.setBackgroundMode(Qt::OpaqueMode);
  const QFontMetrics metrics(ListBox2->font());
  int x = 2, y = 0;
  std::string rest = text;
  // The part up to and including the first colon is highlighted: "Sort: by name" gives "Sort:" lit
  // and " by name" plain. Text without a colon is drawn plain throughout.
  if (std::size_t colon = text.find(':'); colon != std::string::npos) {
    painter.setPen(pal.color(QPalette::HighlightedText));
    painter.setBackground(pal.color(QPalette::Highlight));
    tips::DrawWrapped(&painter, metrics, rect.width(), x, y, text.substr(0, colon + 1));
    rest = text.substr(colon + 1);
  }
  painter.setPen(pal.color(QPalette::Text));
  painter.setBackground(pal.color(QPalette::Base));
  tips::DrawWrapped(&painter, metrics, rect.width(), x, y, rest);
}

// The Controller may use every entry, whatever its options say; other callers are limited to the
// bits in ButtonOptions.
bool TTipsForm::EntryAvailable(int entry) const {
  return CallingTool == kControllerTool || InOptions(ButtonOptions, entry);
}

void TTipsForm::ButtonsListBoxDrawItem(QPainter& painter, int index, const QRect& rect, bool focused) const {
  const QPalette& pal = ButtonsListBox->palette();
  painter.fillRect(rect, pal.color(QPalette::Base));
  if (index < 0 || index >= tips::kButtonEntryCount) return;
  const QImage& picture = ButtonPictures[index];
  if (!picture.isNull()) {
    painter.fillRect(QRect(rect.left() + 2, rect.top() + 1, 18, rect.height() - 1), kLightGrey);
    painter.drawImage(QRect(rect.left() + 2, rect.top() + 1, picture.width(), picture.height() + 1), picture);
  }
  // The focused row is lit even when its entry is unavailable, so the keyboard position can be
  // seen.
  const bool lit = EntryAvailable(index) || focused;
  // rect.right() is the last pixel inside the row, so a row 200 wide gives 199 - 19 = 180, exactly
  // what remains after the 20 pixels for the picture.
  const QRect text_box(rect.left() + 20, rect.top(), std::max(0, rect.right() - rect.left() - 19), rect.height());
  painter.fillRect(text_box, lit ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
  painter.setPen(lit ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Disabled, QPalette::Text));
  painter.setFont(ButtonsListBox->font());
  const QFontMetrics metrics(ButtonsListBox->font());
  // drawText at a point takes the baseline, hence the ascent added to the top.
  painter.drawText(QPoint(rect.left() + 20, rect.top() + metrics.ascent()),
                   msg::ToWidgetText(tips::ButtonEntries[index].text));
}

TOutlineRow TTipsForm::RowOf(int node, bool focused) const {
  TOutlineRow row;
  if (node < 1 || node > tips::kNodeCount) return row;
  QTreeWidgetItem* item = nodes_[node];
  row.level = tips::MapNodes[node].level;
  // One flag for each ancestor: a level 3 row has two, and a top row has none.
  row.continues.assign(static_cast<std::size_t>(std::max(0, row.level - 1)), false);
  // Column i: does the ancestor at level i have a child below this row?
  QTreeWidgetItem* child = item;
  for (QTreeWidgetItem* a = item->parent(); a; child = a, a = a->parent()) {
    const int level = tips::MapNodes[a->data(0, kRoleNode).toInt()].level;
    // Take a level 3 node that is its parent's last child, while that parent has a later sibling:
    // continues[1] is false and continues[0] is true.
    row.continues[static_cast<std::size_t>(level - 1)] = a->indexOfChild(child) < a->childCount() - 1;
  }
  row.has_children = item->childCount() > 0;
  row.expanded = row.has_children && item->isExpanded();
  row.focused = focused;
  row.text = tips::MapNodes[node].text;
  // Points into NodePictures rather than copying, so the row must not be kept beyond the form or a
  // change of that picture.
  row.extra = NodePictures[node].isNull() ? nullptr : &NodePictures[node];
  return row;
}

void TTipsForm::Outline1DrawItem(QPainter& painter, int node, const QRect& rect, bool focused) const {
  DrawOutlineRow(painter, rect, RowOf(node, focused), MapPictures);
}

QTreeWidgetItem* TTipsForm::NodeItem(int node) const {
  return node >= 1 && node <= tips::kNodeCount ? nodes_[node] : nullptr;
}

bool TTipsForm::NodeExpanded(int node) const {
  QTreeWidgetItem* item = NodeItem(node);
  return item && item->isExpanded();
}

int TTipsForm::SelectedNode() const {
  QTreeWidgetItem* item = Outline1->currentItem();
  return item ? item->data(0, kRoleNode).toInt() : 1;
}

void TTipsForm::SelectMapNode(int node) {
  QTreeWidgetItem* item = NodeItem(node);
  // An unknown node leaves the map and its selection as they were.
  if (!item) return;
  // Held throughout the rearrangement, so the new current item does not run AnyThingClick halfway.
  selecting_ = true;
  CollapseAll(nodes_[1]);
  nodes_[1]->setExpanded(true);
  QTreeWidgetItem* up = item->parent() ? item->parent() : item;
  while (up->parent() && tips::MapNodes[up->data(0, kRoleNode).toInt()].level > 2) up = up->parent();
  ExpandAll(up);
  // Comes after the branch is opened, so the item is visible when the view scrolls to it.
  Outline1->setCurrentItem(item);
  Outline1->scrollToItem(item);
  selecting_ = false;
  Outline1->viewport()->update();
}

void TTipsForm::AnyThingClick(QObject* sender) {
  // The top node does not count as a choice, so it alone leaves the Run button off.
  NodeChosen = SelectedNode() > 1;
  if (sender == ListBox2) {
    ClickedListTag = 3;
    RunTool = tips::IdeaToTool(ListBox2->currentRow());
    // An idea that leads to this very window offers the Controller instead, since starting this
    // tool from itself would serve nothing.
    if (RunTool == kWhereAmITool) RunTool = kControllerTool;
    // An idea names its tool by itself, whatever node the map has selected.
    NodeChosen = true;
  } else if (sender == ButtonsListBox) {
    ClickedListTag = 2;
    // A button entry has no tool of its own here; the tool still comes from the map's selected
    // node.
    RunTool = tips::NodeToTool(SelectedNode());
  } else if (sender == Outline1) {
    ClickedListTag = 1;
    RunTool = tips::NodeToTool(SelectedNode());
  }
  // The button is only for tools that are not running yet; a nonzero window means that there is
  // one already.
  RunButton->setEnabled(NodeChosen && LiveToolWindow(RunTool) == 0);
  // A tool number beyond the table falls back to entry 3, so ToolNames is not read past its end.
  RunButton->setText(RunTool == kControllerTool ? QStringLiteral("Controller")
                                                : msg::ToWidgetText(ToolNames[RunTool < kToolCount ? RunTool : 3].data()));
}

void TTipsForm::StartTool() {
  // Checked again here because a double click does not go by the Run button's state, and the tool
  // may have started since the last selection. A running tool is brought to the front instead of
  // being started twice.
  if (user::Hwnd wnd = LiveToolWindow(RunTool)) {
    user::BringWindowToTop(wnd);
    return;
  }
  ReportStartError(shell::ShellExecute(hwnd_, nullptr, GETFULLTOOLNAME(RunTool), nullptr, nullptr, kShowNormal));
}

void TTipsForm::RunButtonClick() {
  hide();
  StartTool();
}

void TTipsForm::Outline1DblClick() {
  // Taken from the map again, so the result does not depend on which list last set RunTool. For
  // the Controller nothing happens and the window stays open.
  RunTool = tips::NodeToTool(SelectedNode());
  if (RunTool == kControllerTool) return;
  hide();
  StartTool();
}

void TTipsForm::HelpBtnClick() {
  // Used while ClickedListTag is 0, as after the Controller opens the window and before anything
  // is clicked.
  int16_t context = 469;
  switch (ClickedListTag) {
    case 1: context = tips::NodeHelp(SelectedNode()); break;
    case 2: context = 390; break;
    case 3: context = tips::IdeaHelp(ListBox2->currentRow()); break;
    default: break;
  }
  msg::ShowHelpContext(context);
}

void TTipsForm::OKBtnClick() { hide(); }

void TTipsForm::closeEvent(QCloseEvent* e) {
  // The form does not set the delete-on-close attribute, so its registration and pictures also
  // remain for the next showing.
  e->accept();  // the system menu hides the window; it lives on
}

}  // namespace quill::qdeck
