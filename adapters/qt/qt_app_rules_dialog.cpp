/*
 * Builds the application profiles dialog from plain widgets and keeps it in step with the model.
 * Each user act, adding, removing, changing a row's profile, pausing or picking a window, is
 * passed to the model at once, and its status goes to Show, which displays any refusal and
 * rebuilds the table, the seen programs and the pause box from the model. Profiles are numbered 1
 * to 5 in the model and 0 to 4 in the combo boxes.
 */
#include "adapters/qt/qt_app_rules_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/texts.h"

namespace zrv {
namespace {

// Takes the bytes as UTF-8 with their exact length.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr int kProfiles = 5;

}  // namespace

QtAppRulesDialog::QtAppRulesDialog(AppRulesModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    const Texts& texts = TextsOf(model.InterfaceLanguage());
    setWindowTitle(QString::fromUtf8(texts.appProfilesTitle));
    auto* layout = new QVBoxLayout(this);

    // The desktop note is shown only when the model has one.
    note_ = new QLabel(Q(model.DesktopNote()));
    note_->setWordWrap(true);
    note_->setVisible(!model.DesktopNote().empty());
    layout->addWidget(note_);

    table_ = new QTableWidget(0, 2);
    table_->setHorizontalHeaderLabels({QString::fromUtf8(texts.appProgramColumn), QString::fromUtf8(texts.appProfileColumn)});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table_);

    auto* adding = new QHBoxLayout;
    name_ = new QLineEdit;
    name_->setPlaceholderText(QString::fromUtf8(texts.appNamePlaceholder));
    newProfile_ = MakeProfileBox(1);
    add_ = new QPushButton(QString::fromUtf8(texts.appAddLabel));
    remove_ = new QPushButton(QString::fromUtf8(texts.appRemoveLabel));
    adding->addWidget(name_, 1);
    adding->addWidget(newProfile_);
    adding->addWidget(add_);
    adding->addWidget(remove_);
    layout->addLayout(adding);

    auto* seenRow = new QHBoxLayout;
    seenLabel_ = new QLabel(QString::fromUtf8(texts.appSeenLabel));
    seen_ = new QComboBox;
    pick_ = new QPushButton(QString::fromUtf8(texts.appPickLabel));
    // Offered only where the model can pick a window.
    pick_->setVisible(model.CanPickWindow());
    seenRow->addWidget(seenLabel_);
    seenRow->addWidget(seen_, 1);
    seenRow->addWidget(pick_);
    layout->addLayout(seenRow);
    pickHint_ = new QLabel(QString::fromUtf8(texts.appPickHint));
    pickHint_->setWordWrap(true);
    pickHint_->hide();
    layout->addWidget(pickHint_);

    pause_ = new QCheckBox(QString::fromUtf8(texts.appPauseLabel));
    layout->addWidget(pause_);
    refusal_ = new QLabel;
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #c0392b"));
    refusal_->hide();
    layout->addWidget(refusal_);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QString::fromUtf8(texts.appCloseLabel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A picked program goes into the name field, ready for Add.
    connect(seen_, &QComboBox::activated, this, [this](int index) {
        // Entry 0 is the blank one Refresh puts first, so choosing it changes nothing.
        if (index > 0) name_->setText(seen_->itemText(index));
    });
    // The clicked window's program goes into the name field, as a seen one does.
    connect(pick_, &QPushButton::clicked, this, [this] {
        // The answer comes later: it re-enables the button and hides the hint, and an empty name
        // leaves the field as it was. If picking cannot start, only the refusal is shown.
        const Status started = model_.PickWindow([this](const std::string& name) {
            pick_->setEnabled(true);
            pickHint_->hide();
            if (!name.empty()) name_->setText(Q(name));
        });
        if (!started) return Show(started);
        pick_->setEnabled(false);
        pickHint_->show();
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        // The name is trimmed and the combo index becomes a profile number; the field is cleared
        // only when the model accepts.
        const Status done = model_.Add(name_->text().trimmed().toStdString(), newProfile_->currentIndex() + 1);
        if (done) name_->clear();
        Show(done);
    });
    // Enter in the name field acts as the Add button.
    connect(name_, &QLineEdit::returnPressed, add_, &QPushButton::click);
    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = table_->currentRow();
        if (row >= 0) Show(model_.Remove(static_cast<size_t>(row)));
    });
    connect(pause_, &QCheckBox::toggled, this, [this](bool on) { Show(model_.SetPaused(on)); });
    // Only the new row is taken; -1, when nothing is current, disables Remove.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { remove_->setEnabled(row >= 0); });

    Refresh();
    resize(460, 360);
}

// The model outlives the dialog: a pick's answer must not come to a dialog that is gone.
QtAppRulesDialog::~QtAppRulesDialog() { model_.CancelPick(); }

QComboBox& QtAppRulesDialog::ProfileOfRow(int row) const { return *qobject_cast<QComboBox*>(table_->cellWidget(row, 1)); }

QComboBox* QtAppRulesDialog::MakeProfileBox(int profile) const {
    const Texts& texts = TextsOf(model_.InterfaceLanguage());
    auto* box = new QComboBox;
    for (int n = 1; n <= kProfiles; ++n) box->addItem(Q(FormatText(texts.profileNoticeFormat, std::to_string(n))));
    // Profile n is entry n-1: profile 3 selects the third entry, index 2.
    box->setCurrentIndex(profile - 1);
    return box;
}

void QtAppRulesDialog::Refresh() {
    const std::vector<AppRuleRow> rows = model_.Rows();
    // Emptying first drops every old item and cell widget, so each row is built anew; the row
    // number is captured by value for the box's handler.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const AppRuleRow& rule = rows[static_cast<size_t>(row)];
        table_->setItem(row, 0, new QTableWidgetItem(Q(rule.program)));
        QComboBox* box = MakeProfileBox(rule.profile);
        // Queued: the change rebuilds the table, and with it this box.
        connect(
            box, &QComboBox::activated, this,
            [this, row](int index) { Show(model_.SetProfile(static_cast<size_t>(row), index + 1)); }, Qt::QueuedConnection);
        table_->setCellWidget(row, 1, box);
    }
    remove_->setEnabled(table_->currentRow() >= 0);

    seen_->clear();
    // The blank first entry is why the row shows only with more than one entry, that is, at least
    // one seen program.
    seen_->addItem(QString());
    for (const std::string& name : model_.SeenPrograms()) seen_->addItem(Q(name));
    seenLabel_->setVisible(seen_->count() > 1);
    seen_->setVisible(seen_->count() > 1);

    // Setting the box must not call SetPaused again, so its signals are held for the rest of
    // Refresh.
    const QSignalBlocker quiet(pause_);
    pause_->setChecked(model_.Paused());
}

void QtAppRulesDialog::Show(const Status& done) {
    // Success clears and hides the refusal, a failure shows its text; either way the dialog is
    // redrawn from the model.
    refusal_->setText(done ? QString() : Q(done.error().what));
    refusal_->setVisible(!done);
    Refresh();
}

}  // namespace zrv
