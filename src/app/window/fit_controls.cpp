// The window's controls as the controller has them: the buttons' state and
// the fitting controls (face size, baseline offset, placement, bold,
// automatic fit), placed where the scene puts them. A change goes to the controller.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>
#include <iterator>

#include "app/model/fit_layout.h"
#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "font/drawing/sheet_geometry.h"
#include "support/texts.h"

namespace {

QString Qs(const char* text) {
    return QString::fromStdString(Localize(text));
}

}  // namespace

void CTypekilnDlg::CreateFitControls() {
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    m_pFaceSize = new QSpinBox(this);
    m_pFaceSize->setRange(MIN_FACE_SIZE, MaxFaceSize(cell));
    m_pBaselineOffset = new QSpinBox(this);
    m_pBaselineOffset->setRange(-MaxBaselineOffset(cell), MaxBaselineOffset(cell));
    for (QSpinBox* box : {m_pFaceSize, m_pBaselineOffset}) {
        // One change per step, not one per key typed into the number.
        box->setKeyboardTracking(false);
    }
    m_pPlacement = new QComboBox(this);
    m_pPlacement->addItem(Qs(PLACEMENT_CENTRED_CAPTION), int(GlyphPlacement::Centred));
    m_pPlacement->addItem(Qs(PLACEMENT_LEFT_CAPTION), int(GlyphPlacement::PenAtLeft));
    // The boxes alone: their labels are the scene's.
    m_pBold = new QCheckBox(this);
    m_pAutoFit = new QCheckBox(this);

    QWidget* controls[] = {m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pBold, m_pAutoFit};
    static_assert(std::size(controls) == FIT_CONTROLS.size());
    for (std::size_t i = 0; i < FIT_CONTROLS.size(); ++i) {
        controls[i]->setObjectName(QString::fromUtf8(FIT_CONTROLS[i].pszName));
        controls[i]->setProperty(CONTROL_ID_PROPERTY, FIT_CONTROLS[i].nId);
        controls[i]->setAccessibleName(Qs(FIT_CONTROLS[i].pszLabel));
        // After the buttons, from the top down.
        QWidget::setTabOrder(i == 0 ? static_cast<QWidget*>(m_aButtons[3]) : controls[i - 1],
                             controls[i]);
    }
    // Shown only while the chosen face lacks characters.
    m_pShowLacking = new QPushButton(Qs(SHOW_LACKING_CAPTION), this);
    m_pShowLacking->setProperty(CONTROL_ID_PROPERTY, IDC_SHOWLACKING);
    m_pShowLacking->setObjectName("IDC_SHOWLACKING");
    m_pShowLacking->hide();
    ScaleFitControls();

    connect(m_pFaceSize, &QSpinBox::valueChanged, this,
            [this](int size) { m_controller.OnFaceSize(size); });
    connect(m_pBaselineOffset, &QSpinBox::valueChanged, this,
            [this](int offset) { m_controller.OnBaselineOffset(offset); });
    connect(m_pPlacement, &QComboBox::currentIndexChanged, this, [this](int) {
        m_controller.OnPlacement(GlyphPlacement(m_pPlacement->currentData().toInt()));
    });
    connect(m_pShowLacking, &QPushButton::clicked, this, [this] { m_controller.OnShowLacking(); });
    connect(m_pBold, &QCheckBox::toggled, this, [this](bool on) { m_controller.OnBold(on); });
    connect(m_pAutoFit, &QCheckBox::toggled, this, [this](bool on) { m_controller.OnAutoFit(on); });
    SyncControls();
}

void CTypekilnDlg::SyncControls() {
    const ControlsState state = m_controller.Controls();
    for (QPushButton* button : m_aButtons) button->setEnabled(state.bButtonsEnabled);
    // Restore, or cancel while a job runs.
    m_aButtons[3]->setText(QString::fromStdString(state.strFourthCaption));
    m_aButtons[3]->setEnabled(state.bFourthEnabled);
    // Shown as the controller has them, without taking the showing for a change.
    QSignalBlocker a(m_pFaceSize), b(m_pBaselineOffset), c(m_pPlacement), d(m_pAutoFit), e(m_pBold);
    m_pFaceSize->setValue(state.fit.nFaceSize);
    m_pBaselineOffset->setValue(state.fit.nBaselineOffset);
    m_pPlacement->setCurrentIndex(m_pPlacement->findData(int(state.fit.ePlacement)));
    m_pAutoFit->setChecked(state.bAutoFit);
    m_pBold->setChecked(state.fit.bBold);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pFaceSize, m_pBaselineOffset,
                                                            m_pPlacement, m_pBold, m_pAutoFit})
        control->setEnabled(state.bFitEnabled);
    // It follows the coverage note, whose length depends on the face.
    if (state.bShowLacking) ScaleFitControls();
    m_pShowLacking->setVisible(state.bShowLacking);
}

void CTypekilnDlg::ScaleFitControls() {
    if (!m_pFaceSize) return;
    QFont text = m_aButtons[0]->font();
    for (const SceneItem& item : Scene().items) {
        if (item.kind != SceneItem::Kind::kControl) continue;
        QWidget* control = FitControl(item.nControlId);
        if (!control) continue;
        const SceneRect& r = item.rect;
        control->setGeometry(
            QRect(int(std::lround(r.nLeft * m_dScale)), int(std::lround(r.nTop * m_dScale)),
                  int(std::lround(r.nWidth * m_dScale)), int(std::lround(r.nHeight * m_dScale))));
        control->setFont(text);
    }
}

QWidget* CTypekilnDlg::FitControl(int id) const {
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pBold, m_pAutoFit, m_pShowLacking})
        if (control && control->property(CONTROL_ID_PROPERTY).toInt() == id) return control;
    return nullptr;
}
