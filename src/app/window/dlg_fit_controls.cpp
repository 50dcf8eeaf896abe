// The fitting controls: face size, baseline offset, placement and the
// automatic fit. Each change goes to the model, which redraws the sample
// from the job's cells at once; the fit report's line is measured on a
// thread of its own and arrives a moment later.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

#include "app/model/fit_layout.h"
#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "font/drawing/sheet_geometry.h"
#include "support/texts.h"

namespace {

QString Qs(const char* text) {
    return QString::fromStdString(Localize(text));
}

QRect FitRowRect(std::size_t row, bool wholeRow) {
    const int left = wholeRow ? FIT_LABEL_LEFT : FIT_CONTROL_LEFT;
    return QRect(left, FIT_ROW_TOP + int(row) * FIT_ROW_PITCH,
                 FIT_CONTROL_LEFT + FIT_CONTROL_WIDTH - left, FIT_ROW_HEIGHT);
}

}  // namespace

void CTypekilnDlg::CreateFitControls() {
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    m_pFaceSize = new QSpinBox(this);
    m_pFaceSize->setRange(MIN_FACE_SIZE, MaxFaceSize(cell));
    m_pBaselineOffset = new QSpinBox(this);
    m_pBaselineOffset->setRange(-MaxBaselineOffset(cell), MaxBaselineOffset(cell));
    for (QSpinBox* box : {m_pFaceSize, m_pBaselineOffset}) {
        box->setSuffix(Qs(FIT_PIXELS_SUFFIX));
        // One change per step, not one per key typed into the number.
        box->setKeyboardTracking(false);
    }
    m_pPlacement = new QComboBox(this);
    m_pPlacement->addItem(Qs(PLACEMENT_CENTRED_CAPTION), int(GlyphPlacement::Centred));
    m_pPlacement->addItem(Qs(PLACEMENT_LEFT_CAPTION), int(GlyphPlacement::PenAtLeft));
    m_pAutoFit = new QCheckBox(Qs(FIT_CONTROLS[3].pszLabel), this);
    // Light on the dark foreground, as the notes beside it.
    m_pAutoFit->setStyleSheet("QCheckBox { color: rgb(220, 220, 220); }");

    QWidget* controls[] = {m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pAutoFit};
    for (std::size_t i = 0; i < FIT_CONTROLS.size(); ++i) {
        controls[i]->setObjectName(QString::fromUtf8(FIT_CONTROLS[i].pszName));
        controls[i]->setProperty(CONTROL_ID_PROPERTY, FIT_CONTROLS[i].nId);
        controls[i]->setGeometry(FitRowRect(i, controls[i] == m_pAutoFit));
        // After the buttons, from the top down.
        QWidget::setTabOrder(i == 0 ? static_cast<QWidget*>(m_aButtons[3]) : controls[i - 1],
                             controls[i]);
    }

    connect(m_pFaceSize, &QSpinBox::valueChanged, this,
            [this](int size) { OnFitControlChanged(m_model.SetFaceSize(size)); });
    connect(m_pBaselineOffset, &QSpinBox::valueChanged, this,
            [this](int offset) { OnFitControlChanged(m_model.SetBaselineOffset(offset)); });
    connect(m_pPlacement, &QComboBox::currentIndexChanged, this, [this](int) {
        m_model.SetPlacement(GlyphPlacement(m_pPlacement->currentData().toInt()));
        OnFitControlChanged(Status::Success());
    });
    connect(m_pAutoFit, &QCheckBox::toggled, this, [this](bool on) {
        m_model.SetAutoFit(on);
        OnFitControlChanged(Status::Success());
    });
    SyncFitControls();
}

void CTypekilnDlg::SyncFitControls() {
    if (!m_pFaceSize) return;
    // Shown as the model has them, without taking the showing for a change.
    QSignalBlocker a(m_pFaceSize), b(m_pBaselineOffset), c(m_pPlacement), d(m_pAutoFit);
    const GlyphFit& fit = m_model.Fit();
    m_pFaceSize->setValue(fit.nFaceSize);
    m_pBaselineOffset->setValue(fit.nBaselineOffset);
    m_pPlacement->setCurrentIndex(m_pPlacement->findData(int(fit.ePlacement)));
    m_pAutoFit->setChecked(m_model.AutoFit());
    // A job draws with the settings it started with; they stay put meanwhile.
    const bool enabled = m_model.ButtonsEnabled() && !m_model.JobRunning();
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pAutoFit})
        control->setEnabled(enabled);
}

void CTypekilnDlg::ScaleFitControls() {
    QFont text = m_aButtons[0]->font();
    QWidget* controls[] = {m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pAutoFit};
    for (std::size_t i = 0; i < FIT_CONTROLS.size(); ++i) {
        QRect r = FitRowRect(i, controls[i] == m_pAutoFit);
        controls[i]->setGeometry(
            QRect(int(std::lround(r.left() * m_dScale)), int(std::lround(r.top() * m_dScale)),
                  int(std::lround(r.width() * m_dScale)), int(std::lround(r.height() * m_dScale))));
        controls[i]->setFont(text);
    }
}

void CTypekilnDlg::OnFitControlChanged(const Status& status) {
    // The controls' ranges are the model's, so a refusal only puts the
    // control back to the value in force.
    (void)status;
    SyncFitControls();
    StartFitMeasurement();
    update();
}

QWidget* CTypekilnDlg::FitControl(int id) const {
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pFaceSize, m_pBaselineOffset, m_pPlacement, m_pAutoFit})
        if (control && control->property(CONTROL_ID_PROPERTY).toInt() == id) return control;
    return nullptr;
}

void CTypekilnDlg::StartFitMeasurement() {
    if (std::optional<FitRequest> request = m_model.TakeFitRequest())
        m_fitScheduler.Request(std::move(*request));
}

void CTypekilnDlg::OnFitMeasured(const FitResult& result) {
    m_model.OnFitMeasured(result);
    SyncFitControls();
    update();
}
