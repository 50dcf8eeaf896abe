// The window's controls as the controller has them: the buttons' state, the
// fitting controls (face size, baseline offset, placement, grey levels,
// hinting, stand-in face, bold, punctuation, automatic fit) and the line of
// the player's own sample text, placed where the scene puts them. A change
// goes to the controller.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>
#include <iterator>

#include "app/model/access_keys.h"
#include "app/model/fit_layout.h"
#include "app/model/recipe_choice.h"
#include "app/model/sample_text.h"
#include "app/model/window_placement.h"
#include "app/model/window_scene.h"
#include "app/model/window_texts.h"
#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "font/drawing/sheet_geometry.h"
#include "support/texts.h"

namespace {

// Localize comes first because it works on the program's own UTF-8 text; fromStdString then reads
// its result as UTF-8.
QString Qs(const char* text) {
    return QString::fromStdString(Localize(text));
}

// The sample's line keeps Enter to itself: passed on, the dialog would press
// a button (the picker, or the save).
class CSampleTextLine final : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    // The base class handles the key first, so its own Enter handling still runs. The accept has
    // to come last, because the base class may leave the event ignored, and an ignored key goes on
    // to the dialog.
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
    }
};

}  // namespace

// Builds the controls in a fixed order: widgets, then names and ids, then a first placing, then
// shortcuts and signals, then the controller's values. The buttons in m_aButtons must exist before
// this runs, since the tab order starts from one of them and the placing copies their font.
void CTypekilnDlg::CreateFitControls() {
    m_pFaceSize = new QSpinBox(this);
    m_pBaselineOffset = new QSpinBox(this);
    for (QSpinBox* box : {m_pFaceSize, m_pBaselineOffset}) {
        const NumberRange range =
            FitNumberRange(box == m_pFaceSize ? IDC_FACESIZE : IDC_BASELINEOFFSET);
        box->setRange(range.nLow, range.nHigh);
        // One change per step, not one per key typed into the number.
        box->setKeyboardTracking(false);
    }
    // Each entry carries its enum value as item data, and the handler below reads that back
    // instead of the index, so the table's order can change without changing what a choice means.
    m_pPlacement = new QComboBox(this);
    for (const PlacementEntry& entry : PLACEMENT_ENTRIES)
        m_pPlacement->addItem(Qs(entry.pszCaption), int(entry.ePlacement));
    m_pGreyLevels = new QComboBox(this);
    for (const GreyLevelsEntry& entry : GREY_LEVELS_ENTRIES)
        m_pGreyLevels->addItem(Qs(entry.pszCaption), entry.nLevels);
    m_pHinting = new QComboBox(this);
    for (const HintingEntry& entry : HINTING_ENTRIES)
        m_pHinting->addItem(Qs(entry.pszCaption), int(entry.eMode));
    // Filled as the controller lists the entries (SyncControls).
    m_pStandIn = new QComboBox(this);
    // The boxes alone: their labels are the scene's.
    m_pBold = new QCheckBox(this);
    m_pPunctuation = new QCheckBox(this);
    m_pAutoFit = new QCheckBox(this);

    // The order here must be that of FIT_CONTROLS, since the loop pairs the two by index. The
    // assert checks only the count: two entries swapped would still compile and give each control
    // the other's name, id and label.
    QWidget* controls[] = {m_pFaceSize,   m_pBaselineOffset, m_pPlacement,
                           m_pGreyLevels, m_pHinting,        m_pStandIn,
                           m_pBold,       m_pPunctuation,    m_pAutoFit};
    static_assert(std::size(controls) == FIT_CONTROLS.size());
    for (std::size_t i = 0; i < FIT_CONTROLS.size(); ++i) {
        controls[i]->setObjectName(QString::fromUtf8(FIT_CONTROLS[i].pszName));
        // This id is how FitControl finds the widget for a scene item and how the shortcut loop
        // finds its access key.
        controls[i]->setProperty(CONTROL_ID_PROPERTY, FIT_CONTROLS[i].nId);
        controls[i]->setAccessibleName(Qs(FIT_CONTROLS[i].pszLabel));
        // After the buttons, from the top down.
        QWidget::setTabOrder(i == 0 ? static_cast<QWidget*>(m_aButtons[3]) : controls[i - 1],
                             controls[i]);
    }
    m_pSampleText = new CSampleTextLine(this);
    m_pSampleText->setObjectName("IDC_SAMPLETEXT");
    m_pSampleText->setProperty(CONTROL_ID_PROPERTY, IDC_SAMPLETEXT);
    m_pSampleText->setPlaceholderText(QString::fromStdString(
        WithShownKey(Localize(SAMPLE_TEXT_HINT), AccessKeyOf(IDC_SAMPLETEXT))));
    m_pSampleText->setAccessibleName(Qs(SAMPLE_TEXT_HINT));
    QWidget::setTabOrder(controls[FIT_CONTROLS.size() - 1], m_pSampleText);
    // Shown only while the chosen face lacks characters.
    m_pShowLacking =
        new QPushButton(QString::fromStdString(WithAccessKey(Localize(SHOW_LACKING_CAPTION),
                                                             AccessKeyOf(IDC_SHOWLACKING))),
                        this);
    m_pShowLacking->setProperty(CONTROL_ID_PROPERTY, IDC_SHOWLACKING);
    m_pShowLacking->setObjectName("IDC_SHOWLACKING");
    m_pShowLacking->hide();
    m_pApplyPack = new QPushButton(QString::fromStdString(WithAccessKey(
                                       Localize(APPLY_PACK_CAPTION), AccessKeyOf(IDC_APPLYPACK))),
                                   this);
    m_pApplyPack->setProperty(CONTROL_ID_PROPERTY, IDC_APPLYPACK);
    m_pApplyPack->setObjectName("IDC_APPLYPACK");
    // The recipe's two commands, at the top right.
    m_pExportRecipe =
        new QPushButton(QString::fromStdString(WithAccessKey(Localize(EXPORT_RECIPE_CAPTION),
                                                             AccessKeyOf(IDC_EXPORTRECIPE))),
                        this);
    m_pExportRecipe->setProperty(CONTROL_ID_PROPERTY, IDC_EXPORTRECIPE);
    m_pExportRecipe->setObjectName("IDC_EXPORTRECIPE");
    m_pImportRecipe =
        new QPushButton(QString::fromStdString(WithAccessKey(Localize(IMPORT_RECIPE_CAPTION),
                                                             AccessKeyOf(IDC_IMPORTRECIPE))),
                        this);
    m_pImportRecipe->setProperty(CONTROL_ID_PROPERTY, IDC_IMPORTRECIPE);
    m_pImportRecipe->setObjectName("IDC_IMPORTRECIPE");
    // Needs every control made and its id set, since the scene's items are matched to widgets by
    // id.
    ScaleFitControls();
    // The controls whose labels the scene draws answer their keys here: Alt
    // and the letter puts the focus on the control (and ticks a box), or,
    // for the folder line, picks another folder.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pGreyLevels, m_pHinting, m_pStandIn,
             m_pBold, m_pPunctuation, m_pAutoFit, m_pSampleText}) {
        // The cast relies on the key being a capital letter: Qt::Key_A has the value of 'A', 0x41.
        const char key = AccessKeyOf(control->property(CONTROL_ID_PROPERTY).toInt());
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(key)), this);
        // The shortcut belongs to the dialog, not to the control, so it fires even while the
        // control is disabled and the state has to be checked here. click() toggles the box as the
        // mouse would, so the change reaches the controller through the same toggled signal.
        connect(shortcut, &QShortcut::activated, control, [control] {
            if (!control->isEnabled()) return;
            control->setFocus(Qt::ShortcutFocusReason);
            if (auto* box = qobject_cast<QCheckBox*>(control)) box->click();
        });
    }
    auto* folder =
        new QShortcut(QKeySequence(Qt::ALT | Qt::Key(AccessKeyOf(IDC_GAME_FOLDER_LINE))), this);
    // The folder line is drawn by the scene and has no widget to disable, so a running job is
    // checked for here.
    connect(folder, &QShortcut::activated, this, [this] {
        if (!m_controller.JobRunning()) m_controller.OnPickGameFolder();
    });

    // Connected only now that ranges and entries are set. The first addItem moves a combo box from
    // index -1 to 0, which would otherwise reach the controller as a choice.
    connect(m_pFaceSize, &QSpinBox::valueChanged, this,
            [this](int size) { m_controller.OnFaceSize(size); });
    connect(m_pBaselineOffset, &QSpinBox::valueChanged, this,
            [this](int offset) { m_controller.OnBaselineOffset(offset); });
    connect(m_pPlacement, &QComboBox::currentIndexChanged, this, [this](int) {
        m_controller.OnPlacement(GlyphPlacement(m_pPlacement->currentData().toInt()));
    });
    connect(m_pGreyLevels, &QComboBox::currentIndexChanged, this,
            [this](int) { m_controller.OnGreyLevels(m_pGreyLevels->currentData().toInt()); });
    connect(m_pHinting, &QComboBox::currentIndexChanged, this, [this](int) {
        m_controller.OnHinting(HintingMode(m_pHinting->currentData().toInt()));
    });
    // The index refers to m_aStandIns, which SyncControls keeps parallel to the box's entries. An
    // empty box gives -1, which the check drops before the cast to an unsigned index.
    connect(m_pStandIn, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && std::size_t(index) < m_aStandIns.size())
            m_controller.OnStandIn(m_aStandIns[std::size_t(index)].face);
    });
    connect(m_pShowLacking, &QPushButton::clicked, this, [this] { m_controller.OnShowLacking(); });
    connect(m_pApplyPack, &QPushButton::clicked, this, [this] { m_controller.OnApplyPack(); });
    connect(m_pExportRecipe, &QPushButton::clicked, this,
            [this] { m_controller.OnExportRecipe(); });
    connect(m_pImportRecipe, &QPushButton::clicked, this,
            [this] { m_controller.OnImportRecipe(); });
    connect(m_pBold, &QCheckBox::toggled, this, [this](bool on) { m_controller.OnBold(on); });
    connect(m_pPunctuation, &QCheckBox::toggled, this, [this](bool on) {
        m_controller.OnPunctuation(on ? PunctuationPlacement::Centred
                                      : PunctuationPlacement::AsDrawn);
    });
    connect(m_pAutoFit, &QCheckBox::toggled, this, [this](bool on) { m_controller.OnAutoFit(on); });
    // Typed or pasted: the sample follows each change.
    connect(m_pSampleText, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller.OnSampleText(text.toStdString()); });
    SyncControls();
}

// Copies one snapshot of the controller's state into the widgets; nothing flows back. It uses the
// controls without null checks, so CreateFitControls must have made them first.
void CTypekilnDlg::SyncControls() {
    const ControlsState state = m_controller.Controls();
    for (QPushButton* button : m_aButtons) button->setEnabled(state.bButtonsEnabled);
    m_pExportRecipe->setEnabled(state.bButtonsEnabled);
    m_pImportRecipe->setEnabled(state.bButtonsEnabled);
    // Restore, or cancel while a job runs.
    m_aButtons[3]->setText(QString::fromStdString(state.strFourthCaption));
    // Must follow the loop above, which also sets this button: with bButtonsEnabled false and
    // bFourthEnabled true, it ends up enabled while the others stay disabled.
    m_aButtons[3]->setEnabled(state.bFourthEnabled);
    // Shown as the controller has them, without taking the showing for a change.
    QSignalBlocker a(m_pFaceSize), b(m_pBaselineOffset), c(m_pPlacement), d(m_pAutoFit), e(m_pBold);
    QSignalBlocker f(m_pGreyLevels), g(m_pHinting), h(m_pStandIn), i(m_pPunctuation),
        j(m_pSampleText);
    m_pFaceSize->setValue(state.fit.nFaceSize);
    m_pBaselineOffset->setValue(state.fit.nBaselineOffset);
    // findData gives -1 for a value not in the list, which leaves the box with no selection.
    m_pPlacement->setCurrentIndex(m_pPlacement->findData(int(state.fit.ePlacement)));
    m_pGreyLevels->setCurrentIndex(int(GreyLevelsEntryIndex(state.fit.nGreyLevels)));
    m_pHinting->setCurrentIndex(int(HintingEntryIndex(state.eHinting)));
    // The list is rebuilt only when its faces differ. Sizes are compared first, which keeps the
    // index within both lists: with 3 entries against 4 the loop never starts.
    bool sameEntries = state.aStandIns.size() == m_aStandIns.size();
    for (std::size_t k = 0; sameEntries && k < m_aStandIns.size(); ++k)
        sameEntries = state.aStandIns[k].face == m_aStandIns[k].face;
    if (!sameEntries) {
        // Replaced together with the box's entries, because the change handler looks up the chosen
        // face here by the box's index.
        m_aStandIns = state.aStandIns;
        m_pStandIn->clear();
        for (const StandInEntry& entry : m_aStandIns)
            m_pStandIn->addItem(QString::fromStdString(Localize(entry.strCaption)));
    }
    // Set after any refill, since clear() drops the selection and the first addItem selects entry
    // 0.
    m_pStandIn->setCurrentIndex(int(state.nStandIn));
    m_pAutoFit->setChecked(state.bAutoFit);
    m_pBold->setChecked(state.fit.bBold);
    m_pPunctuation->setChecked(state.fit.ePunctuation == PunctuationPlacement::Centred);
    // The player's typing is the text: only a text from elsewhere is put in.
    if (m_pSampleText->text().toStdString() != state.strSampleText)
        m_pSampleText->setText(QString::fromStdString(state.strSampleText));
    // Hinting is left out because it has a flag of its own, set below. The sample line is not in
    // the list either, so it can still be edited while fitting is off.
    for (QWidget* control : std::initializer_list<QWidget*>{m_pFaceSize, m_pBaselineOffset,
                                                            m_pPlacement, m_pGreyLevels, m_pStandIn,
                                                            m_pBold, m_pPunctuation, m_pAutoFit})
        control->setEnabled(state.bFitEnabled);
    m_pHinting->setEnabled(state.bHintingEnabled);
    // It follows the coverage note, whose length depends on the face.
    if (state.bShowLacking) ScaleFitControls();
    // Shown after the placing above, so that the button does not appear at its previous position
    // first.
    m_pShowLacking->setVisible(state.bShowLacking);
    m_pApplyPack->setEnabled(state.bButtonsEnabled);
}

// Places the controls by the scene's designed rectangles times m_dScale, the same factor
// paintEvent draws with, so they stay beside their painted labels. At 0.75 a left of 30 becomes
// 22.5 and rounds to 23, and a width of 101 becomes 75.75 and rounds to 76. Does nothing until
// CreateFitControls has made the controls.
void CTypekilnDlg::ScaleFitControls() {
    if (!m_pFaceSize) return;
    // Copied from the first button at each call, so a new button font must be set before this
    // runs.
    QFont text = m_aButtons[0]->font();
    for (const SceneItem& item : Scene().items) {
        if (item.kind != SceneItem::Kind::kControl) continue;
        QWidget* control = FitControl(item.nControlId);
        // The scene may name a control that FitControl does not list; such an item is left as it
        // is.
        if (!control) continue;
        const SceneRect& r = item.rect;
        control->setGeometry(
            QRect(int(std::lround(r.nLeft * m_dScale)), int(std::lround(r.nTop * m_dScale)),
                  int(std::lround(r.nWidth * m_dScale)), int(std::lround(r.nHeight * m_dScale))));
        control->setFont(text);
    }
}

// Finds a control by its id property, or gives null for an id not listed. A new control must be
// added to this list, or ScaleFitControls will never place it. Pointers still null are skipped.
QWidget* CTypekilnDlg::FitControl(int id) const {
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pGreyLevels, m_pHinting, m_pStandIn,
             m_pBold, m_pPunctuation, m_pAutoFit, m_pSampleText, m_pShowLacking, m_pApplyPack,
             m_pExportRecipe, m_pImportRecipe})
        if (control && control->property(CONTROL_ID_PROPERTY).toInt() == id) return control;
    return nullptr;
}
