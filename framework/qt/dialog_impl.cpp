// The QDialog behind a CDialog: window flags and size from the template,
// its controls, their notifications, the closing paths, the context menu
// standing in for the system menu, the minimised paint and the reveal.

#include "framework/qt/dialog_impl.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVariantAnimation>
#include <algorithm>
#include <cstdlib>

#include "framework/dialog.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/widgets.h"

DialogImpl::DialogImpl(CDialog* owner, const tpl::DialogTemplate& tmpl, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_template(tmpl) {
  const unsigned style = tmpl.style;
  Qt::WindowFlags flags = (style & tpl::kWsAppWindow) ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style & tpl::kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & tpl::kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(FromCp936(tmpl.caption));
  setFont(DialogFont(tmpl));
  m_owner->m_units = DialogBaseUnits(font());
  setFixedSize(MulDiv(tmpl.cx, m_owner->m_units.x, 4), MulDiv(tmpl.cy, m_owner->m_units.y, 8));
}

void DialogImpl::CreateControls() {
  QWidget* previousTabStop = nullptr;
  for (const tpl::ControlTemplate& ctl : m_template.controls) {
    QWidget* w = CreateWidget(ctl);
    if (ctl.style & tpl::kDisabled) w->setEnabled(false);
    if (ctl.style & tpl::kTabStop) {
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, w);
      previousTabStop = w;
    }
    m_owner->m_controls.Add(ctl, ToHandle(w));
    ConnectNotifications(ctl, w);
  }
}

void DialogImpl::ConnectNotifications(const tpl::ControlTemplate& ctl, QWidget* w) {
  const int id = ctl.id;
  const auto raise = [this, id](int code) { return [this, id, code] { m_owner->OnCommand(id, code); }; };
  switch (ctl.kind) {
    case tpl::ControlKind::Button:
      connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, raise(BN_CLICKED));
      break;
    case tpl::ControlKind::Edit:
      connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, raise(EN_CHANGE));
      break;
    case tpl::ControlKind::ComboBox:
      connect(static_cast<QComboBox*>(w), &QComboBox::activated, this, raise(CBN_SELCHANGE));
      break;
    case tpl::ControlKind::ListView:
      connect(static_cast<ListWidget*>(w), &ListWidget::SelectionChanged, this, raise(LVN_ITEMCHANGED));
      break;
    default:
      break;  // labels, group boxes and icons raise nothing
  }
}

QWidget* DialogImpl::CreateWidget(const tpl::ControlTemplate& ctl) {
  const QString text = FromCp936(ctl.text);
  const BaseUnits units = m_owner->DialogUnits();
  const QRect rect(MulDiv(ctl.x, units.x, 4), MulDiv(ctl.y, units.y, 8), MulDiv(ctl.cx, units.x, 4),
                   MulDiv(ctl.cy, units.y, 8));
  const Qt::FocusPolicy focus = (ctl.style & tpl::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
  QWidget* w = nullptr;
  switch (ctl.kind) {
    case tpl::ControlKind::GroupBox: {
      w = new QGroupBox(text, this);
      w->setFocusPolicy(Qt::NoFocus);
      // The frame runs through the middle of the title, which sits on the
      // frame line, as the templates' coordinates assume.
      w->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
          " left: %2px; padding: 0px 1px; }")
                           .arg(units.y / 2)
                           .arg(units.x));
      break;
    }
    case tpl::ControlKind::Label: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setText(text);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // every label is left-aligned
      label->setWordWrap((ctl.style & tpl::kWordWrap) != 0);
      w = label;
      break;
    }
    case tpl::ControlKind::Icon: {
      auto* label = new QLabel(this);
      label->setPixmap(LoadIconResource(std::atoi(ctl.text)).pixmap(32, 32));
      // An icon control takes the icon's own size.
      label->setGeometry(rect.x(), rect.y(), 32, 32);
      return label;
    }
    case tpl::ControlKind::Edit: {
      auto* edit = new QLineEdit(this);
      edit->setReadOnly((ctl.style & tpl::kReadOnly) != 0);
      edit->setFrame((ctl.style & tpl::kBorder) != 0);
      edit->setMaxLength(32767);  // Qt's upper bound: no limit of the program's own
      if (ctl.style & tpl::kUpperCase) {
        edit->setValidator(new UpperCaseValidator(edit));
        edit->setProperty(kUpperCaseProperty, true);
      }
      edit->setFocusPolicy(focus);
      w = edit;
      break;
    }
    case tpl::ControlKind::ComboBox: {
      auto* combo = new QComboBox(this);
      combo->setEditable(false);
      combo->setFocusPolicy(focus);
      // The template height is the dropped-down list's; the closed box is one line.
      const int closed = QFontMetrics(font()).height() + 8;
      const int item = QFontMetrics(font()).height() + 2;
      combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / item));
      combo->setGeometry(rect.x(), rect.y(), rect.width(), closed);
      return combo;
    }
    case tpl::ControlKind::Button: {
      auto* button = new QPushButton(text, this);
      button->setDefault((ctl.style & tpl::kDefault) != 0);
      button->setFocusPolicy(focus);
      w = button;
      break;
    }
    case tpl::ControlKind::ListView: {
      auto* list = new ListWidget(this);
      list->setFocusPolicy(focus);
      list->setFrameShape((ctl.style & tpl::kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
      w = list;
      break;
    }
  }
  w->setGeometry(rect);
  return w;
}

// Qt's closing paths, routed to OnOK / OnCancel, and every end to EndDialog.
void DialogImpl::reject() { m_owner->OnCancel(); }
void DialogImpl::accept() { m_owner->OnOK(); }
void DialogImpl::done(int r) { m_owner->EndDialog(r); }

void DialogImpl::AddSystemMenuItem(unsigned id, const QString& text) { m_systemMenu.emplace_back(id, text); }

void DialogImpl::contextMenuEvent(QContextMenuEvent* event) {
  if (m_systemMenu.empty()) return;
  QMenu menu(this);
  std::vector<std::pair<const QAction*, unsigned>> actions;
  for (const auto& [id, text] : m_systemMenu) actions.emplace_back(menu.addAction(text), id);
  const QAction* chosen = menu.exec(event->globalPos());
  for (const auto& [action, id] : actions)
    if (chosen == action) m_owner->OnSysCommand(id, 0);
}

void DialogImpl::SetIconImages(const QIcon& icon) { setWindowIcon(icon); }

void DialogImpl::paintEvent(QPaintEvent* event) {
  if (isMinimized()) m_owner->OnPaint();
  else QDialog::paintEvent(event);
}

void DialogImpl::Reveal(int ms) {
  // Paint once off screen first: loading the CJK font's glyphs would otherwise
  // eat most of the reveal before the first frame.
  grab();
  // Expands from the centre: a growing visible region over the whole window.
  setMask(QRegion(QRect(width() / 2, height() / 2, 1, 1)));
  show();
  activateWindow();
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(ms);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    const int w = std::max(1, static_cast<int>(width() * t));
    const int h = std::max(1, static_cast<int>(height() * t));
    setMask(QRegion(QRect((width() - w) / 2, (height() - h) / 2, w, h)));
    // The newly uncovered part has never reached the screen: paint it.
    update();
  });
  connect(animation, &QVariantAnimation::finished, this, [this] { clearMask(); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}
