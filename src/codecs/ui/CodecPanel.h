#pragma once
#include <QHash>
#include <QStackedWidget>

#include "codecs/CodecSlide.h"
#include "app/ControlValues.h"
#include "codecs/CodecKeys.h"

class QAbstractButton;
class QComboBox;

// The codec panel: a page panel at the main window's left edge with one page of settings per output codec, in
// the order of codecPageIndex (MP3, AAC, FLAC, ALAC, OGG, AC3, WAV, WMA, MP2, AIFF, OPUS, WAVPACK). Each page
// paints its background bar and its codec's logo and carries that codec's controls, built from CodecDefaults.
// Every control is a widget whose objectName is its name; the accessors below carry the same names.
//
// The controls are the live codec settings: snapshot() reads them all at once (LiveSettings::codec() calls it,
// so the command builders see what the controls show), and apply() sets them (the settings file).
class CodecPanel : public QStackedWidget {
    Q_OBJECT
public:
    static constexpr int PanelWidth = CodecSlide::PanelWidth;

    explicit CodecPanel(QWidget* parent = nullptr);
    ~CodecPanel() override;

    // The page (codecPageIndex) and every control's value.
    CodecSettings snapshot() const;
    // Sets the page (when it is 0 … 11) and the controls the settings name. A pop-up menu takes the index when it
    // names an item, else an item of the same text; anything else is left as it is. A radio button given as not
    // selected selects its partner.
    void apply(const CodecSettings& settings);

    // The codec of the page shown ("MP3" … "WAVPACK").
    QString codecName() const;

    // A control by its name; nullptr when there is none.
    QWidget* control(const QString& name) const;
    QComboBox* popupMenu(const QString& name) const;
    QAbstractButton* button(const QString& name) const;
    // The same through a control's descriptor.
    QComboBox* popupMenu(const CodecMenuKey& key) const;
    QAbstractButton* button(const CodecButtonKey& key) const;
    // The page's background canvas (the page itself) and its logo canvas.
    QWidget* backgroundCanvas(int page) const;
    QWidget* logoCanvas(int page) const;

    // Each control by its own name, through its descriptor, whose control must be spelt as the accessor is named.
#define CODEC_POPUP(n) \
    static_assert(CodecKeys::spelt(CodecKeys::n, #n)); \
    QComboBox* n() const { return popupMenu(CodecKeys::n); }
#define CODEC_BUTTON(n) \
    static_assert(CodecKeys::spelt(CodecKeys::n, #n)); \
    QAbstractButton* n() const { return button(CodecKeys::n); }
    // MP3
    CODEC_POPUP(audioMP3Channels)
    CODEC_POPUP(audioMP3SampleRate)
    CODEC_POPUP(audioMP3BitRate)
    CODEC_POPUP(audioID3Version)
    CODEC_BUTTON(MP3CBR)
    CODEC_BUTTON(MP3VBR)
    CODEC_BUTTON(MP3Bitreservoir)
    CODEC_BUTTON(MP3JointStereo)
    // AAC
    CODEC_POPUP(audioAACChannels)
    CODEC_POPUP(audioAACSampleRate)
    CODEC_POPUP(audioAACBitRate)
    CODEC_POPUP(audioAACStereoMode)
    CODEC_BUTTON(AACCBR)
    CODEC_BUTTON(AACVBR)
    // FLAC
    CODEC_POPUP(audioFLACChannels)
    CODEC_POPUP(audioFLACSampleRate)
    CODEC_POPUP(audioFLACLPC)
    CODEC_POPUP(audioFLACSearchMethod)
    CODEC_POPUP(audioFLACDecorrelation)
    CODEC_POPUP(audioFLACprecision)
    CODEC_POPUP(audioFLACminpartition)
    CODEC_POPUP(audioFLACmaxpartition)
    CODEC_POPUP(audioFLACCompressionLevel)
    // ALAC
    CODEC_POPUP(audioALACChannels)
    CODEC_POPUP(audioALACSampleRate)
    // OGG
    CODEC_POPUP(audioOGGChannels)
    CODEC_POPUP(audioOGGSampleRate)
    CODEC_POPUP(audioBitRateOgg)
    CODEC_POPUP(audioOGGiBlock)
    // AC3
    CODEC_POPUP(audioAC3Channels)
    CODEC_POPUP(audioAC3SampleRate)
    CODEC_POPUP(audioBitRateac3)
    CODEC_BUTTON(ac3EnhancedMode)
    CODEC_POPUP(audioac3floating)
    CODEC_POPUP(audioac3downmix)
    CODEC_POPUP(audioac3ConverterType)
    CODEC_BUTTON(ac3copyright)
    CODEC_BUTTON(ac3original)
    // WAV
    CODEC_POPUP(audioWAVChannels)
    CODEC_POPUP(audioWAVSampleRate)
    CODEC_POPUP(audioWAVBits)
    CODEC_BUTTON(AudioWavBEXTChunk)
    CODEC_POPUP(audioWAVRF64)
    // WMA
    CODEC_POPUP(audioChannelswma)
    CODEC_POPUP(audioSampleRatewma)
    CODEC_POPUP(audioBitRatewma)
    // MP2
    CODEC_POPUP(audioChannelswmp2)
    CODEC_POPUP(audioSampleRatemp2)
    CODEC_POPUP(audioBitRatemp2)
    // AIFF
    CODEC_POPUP(audioChannelsAIFF)
    CODEC_POPUP(audioSampleRateAIFF)
    // OPUS
    CODEC_POPUP(audioChannelsOPUS)
    CODEC_POPUP(audioBitRateOPUS)
    CODEC_BUTTON(OPUSVBR)
    CODEC_BUTTON(OPUSCONSTRAINEDVBR)
    CODEC_BUTTON(OPUSCBR)
    CODEC_POPUP(audioOPUSType)
    CODEC_POPUP(audioOPUSFrameDuration)
    CODEC_POPUP(audioOPUSPacketLoss)
    // WAVPACK
    CODEC_POPUP(audioChannelsWACPACK)
    CODEC_POPUP(audioSampleRateWAVPACK)
    CODEC_POPUP(audioCompressionLevelWAVPAC)
#undef CODEC_POPUP
#undef CODEC_BUTTON

private:
    void buildPage(int page);
    // Each pop-up menu takes a name for screen readers: its label's text, or what it chooses when it has none.
    void nameMenusForScreenReaders();

    QHash<QString, QWidget*> m_controls;
    QList<QWidget*> m_logos;
};
