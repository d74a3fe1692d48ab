/*
 * Lets the user pick a font, its effects and a colour in a modal dialog with a live sample.
 * FontDialog::Execute gets its answer through Ask; for a real dialog it builds a FontPicker from
 * Font and Color, runs it and reads Chosen after OK. The picker's controls hold the state of the
 * choice: a change in one of them runs ShowSample, which reads them through the same Chosen, so
 * the sample shows what OK would return. Font and Color are written only after a confirmed choice,
 * so cancelling keeps the old ones.
 */
#include "ui/FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Style entries: bit 0 italic, bit 1 bold.
const char* const kStyleNames[] = {"Обычный", "Курсив", "Полужирный", "Полужирный курсив"};
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Upper limit for a typed size; the field is editable, so a size missing from the list, such as
// 13, can be entered.
constexpr int kMaxSize = 1638;
// Shown for a font without a point size, such as one sized in pixels, whose pointSize() is -1.
constexpr int kFallbackSize = 8;

struct NamedColor {
    const char* name;
    QRgb rgb;
};
// clang-format off
const NamedColor kColors[] = {
    {"Чёрный", qRgb(0, 0, 0)},          {"Тёмно-красный", qRgb(128, 0, 0)},
    {"Зелёный", qRgb(0, 128, 0)},       {"Оливковый", qRgb(128, 128, 0)},
    {"Тёмно-синий", qRgb(0, 0, 128)},   {"Фиолетовый", qRgb(128, 0, 128)},
    {"Сине-зелёный", qRgb(0, 128, 128)},{"Серый", qRgb(128, 128, 128)},
    {"Серебристый", qRgb(192, 192, 192)}, {"Красный", qRgb(255, 0, 0)},
    {"Лайм", qRgb(0, 255, 0)},          {"Жёлтый", qRgb(255, 255, 0)},
    {"Синий", qRgb(0, 0, 255)},         {"Фуксия", qRgb(255, 0, 255)},
    {"Голубой", qRgb(0, 255, 255)},     {"Белый", qRgb(255, 255, 255)},
};
// clang-format on

QIcon Swatch(const QColor& color) {
    // An invalid colour stands for the automatic one and is drawn black.
    QPixmap pixmap(24, 12);
    pixmap.fill(color.isValid() ? color : QColor(Qt::black));
    return QIcon(pixmap);
}

class FontPicker : public QDialog {
public:
    FontPicker(const QFont& font, const QColor& color, QWidget* parent) : QDialog(parent) {
        setWindowTitle(QStringLiteral("Шрифт"));
        auto* form = new QFormLayout;

        face_ = new QFontComboBox(this);
        face_->setCurrentFont(font);
        face_->setEditText(font.family());  // keep a face the system lacks, as it was named
        form->addRow(QStringLiteral("Шрифт:"), face_);

        style_ = new QComboBox(this);
        for (const char* name : kStyleNames) style_->addItem(QString::fromUtf8(name));
        // The two flags form the index: italic and bold give 1 | 2 = 3, the last entry of
        // kStyleNames. Chosen takes the same bits apart, so the order of the names matters.
        style_->setCurrentIndex((font.italic() ? 1 : 0) | (font.bold() ? 2 : 0));
        form->addRow(QStringLiteral("Начертание:"), style_);

        size_ = new QComboBox(this);
        size_->setEditable(true);
        size_->setValidator(new QIntValidator(1, kMaxSize, size_));
        for (int size : kSizes) size_->addItem(QString::number(size));
        size_->setEditText(QString::number(font.pointSize() > 0 ? font.pointSize() : kFallbackSize));
        form->addRow(QStringLiteral("Размер:"), size_);

        auto* effects = new QGroupBox(QStringLiteral("Видоизменение"), this);
        auto* effectsForm = new QFormLayout(effects);
        strikeOut_ = new QCheckBox(QStringLiteral("Зачёркнутый"), effects);
        strikeOut_->setChecked(font.strikeOut());
        underline_ = new QCheckBox(QStringLiteral("Подчёркнутый"), effects);
        underline_->setChecked(font.underline());
        color_ = new QComboBox(effects);
        // The automatic entry carries an invalid QColor as its data, so an invalid colour passed
        // in selects it and Chosen returns it invalid again.
        color_->addItem(Swatch(QColor()), QStringLiteral("Авто"), QColor());
        for (const NamedColor& named : kColors)
            color_->addItem(Swatch(QColor(named.rgb)), QString::fromUtf8(named.name), QColor(named.rgb));
        // A colour outside the table gets an entry of its own at the end, so that confirming the
        // dialog unchanged gives it back.
        int colorIndex = color_->findData(color);
        if (colorIndex < 0) {
            color_->addItem(Swatch(color), QStringLiteral("Другой"), color);
            colorIndex = color_->count() - 1;
        }
        color_->setCurrentIndex(colorIndex);
        effectsForm->addRow(strikeOut_);
        effectsForm->addRow(underline_);
        effectsForm->addRow(QStringLiteral("Цвет:"), color_);

        sample_ = new QLabel(QStringLiteral("АаБбЯя AaBbYyZz"), this);
        sample_->setAlignment(Qt::AlignCenter);
        sample_->setMinimumSize(220, 60);
        sample_->setFrameShape(QFrame::StyledPanel);
        auto* sampleBox = new QGroupBox(QStringLiteral("Образец"), this);
        (new QVBoxLayout(sampleBox))->addWidget(sample_);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(effects);
        layout->addWidget(sampleBox);
        layout->addWidget(buttons);

        // The signals are connected only now, with the controls made and filled: ShowSample reads
        // them and base_, and would otherwise run on pointers not yet set. The direct call below
        // draws the first sample.
        base_ = font;
        connect(face_, &QComboBox::currentTextChanged, this, &FontPicker::ShowSample);
        connect(style_, &QComboBox::currentIndexChanged, this, &FontPicker::ShowSample);
        connect(size_, &QComboBox::currentTextChanged, this, &FontPicker::ShowSample);
        connect(strikeOut_, &QCheckBox::toggled, this, &FontPicker::ShowSample);
        connect(underline_, &QCheckBox::toggled, this, &FontPicker::ShowSample);
        connect(color_, &QComboBox::currentIndexChanged, this, &FontPicker::ShowSample);
        ShowSample();
    }

    // Starts from the font passed in, so attributes without a control here survive, and lays the
    // controls' values over it. A blank face or an unusable size, as while a field is being
    // retyped, leaves the base font's value in place.
    FontChoice Chosen() const {
        QFont font = base_;
        const QString face = face_->currentText().trimmed();
        if (!face.isEmpty()) font.setFamily(face);
        // Index 2, bold alone, gives 2 & 1 = 0 here and 2 & 2 = 2 on the next line.
        font.setItalic(style_->currentIndex() & 1);
        font.setBold(style_->currentIndex() & 2);
        bool valid = false;
        const int size = size_->currentText().toInt(&valid);
        if (valid && size > 0) font.setPointSize(size);
        font.setUnderline(underline_->isChecked());
        font.setStrikeOut(strikeOut_->isChecked());
        return {font, color_->currentData().value<QColor>()};
    }

private:
    void ShowSample() {
        const FontChoice choice = Chosen();
        sample_->setFont(choice.font);
        QPalette palette = sample_->palette();
        // The automatic colour comes from the dialog's palette, since the sample's own may still
        // hold the colour of an earlier choice.
        palette.setColor(QPalette::WindowText,
                         choice.color.isValid() ? choice.color : this->palette().color(QPalette::WindowText));
        sample_->setPalette(palette);
    }

    QFont base_;
    QFontComboBox* face_;
    QComboBox* style_;
    QComboBox* size_;
    QCheckBox* strikeOut_;
    QCheckBox* underline_;
    QComboBox* color_;
    QLabel* sample_;
};
}  // namespace

FontDialog::FontDialog(QWidget* owner) : owner_(owner) {}

bool FontDialog::Execute() {
    const std::optional<FontChoice> chosen = Ask([this]() -> std::optional<FontChoice> {
        FontPicker picker(Font, Color, owner_);
        if (picker.exec() != QDialog::Accepted) return std::nullopt;
        return picker.Chosen();
    });
    if (!chosen) return false;
    Font = chosen->font;
    Color = chosen->color;
    return true;
}
