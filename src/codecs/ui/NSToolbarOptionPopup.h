#pragma once
#include <QPointer>
#include <QToolButton>

#include "codecs/ui/CodecPanel.h"
#include "codecs/ui/CodecPanelSlide.h"
#include "app/BatchRunning.h"
#include "queue/QueueModel.h"

// The toolbar's codec pull-down ("Convert To"): a gear button whose menu lists the twelve output codecs in page
// order. Choosing one shows that codec's page of the codec panel (under a 1.5 s cross-fade of the window while
// the panel is on screen), writes the codec into every queued row's default-codec column (a row's own codec
// stays), and relabels the toolbar item ("Convert To FLAC"); when the panel is hidden it slides in. While a
// conversion or merge runs a choice changes nothing.
//
// The toolbar embeds the button (for instance through a QWidgetAction) and shows label() under it, following
// labelChanged().
class NSToolbarOptionPopup : public QToolButton {
    Q_OBJECT
public:
    // A choice is refused while a batch runs.
    NSToolbarOptionPopup(CodecPanel* panel, CodecPanelSlide* slide, QueueModel* queue, BatchRunning batchRunning,
                         QWidget* parent = nullptr);

    // Acts on the choice of entry k of the pull-down (1 … 12 the codecs of pages 0 … 11; 0 is the face).
    void Event_Action(int entry);
    // Writes the panel's codec into the default-codec column of every queued row.
    void updateCodecListbox();

    // The toolbar item's label as the last choice set it; empty until a codec is chosen.
    QString label() const { return m_label; }

Q_SIGNALS:
    void labelChanged(const QString& label);

private:
    QPointer<CodecPanel> m_panel;
    QPointer<CodecPanelSlide> m_slide;
    QPointer<QueueModel> m_queue;
    BatchRunning m_batchRunning;
    QString m_label;
};
