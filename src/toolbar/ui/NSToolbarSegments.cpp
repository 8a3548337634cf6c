/*
 * Two segmented controls that turn a press into a request: one for starting or stopping a run and
 * for merge mode, one for choosing the list or the grid. The base class sets the selected segment
 * and then calls Event_Action, which branches on it. Merge mode and the active view are kept in
 * globalProperties, and signals tell the rest of the program. The run itself is not started here;
 * its start and end come back through showRunActive, which changes only segment 0.
 */
#include "toolbar/ui/NSToolbarSegments.h"

#include <QRegularExpression>

#include "app/Resources.h"
#include "app/Translations.h"
#include "app/globalProperties.h"
#include "convert/JobScheduler.h"
#include "queue/QueueModel.h"
#include "animation/ui/FadeTransition.h"

namespace {
// The item's label names both segments, "Convert" and "Merge", apart by a run of blanks.
QStringList segmentNames()
{
    // Only two or more blanks separate names, so a name may contain single ones: "Convert
    // Merge" gives "Convert" and "Merge". A caption without such a run gives one name, which is
    // why callers do not count on two.
    return Translations::_buttonConvert().split(QRegularExpression(QStringLiteral("\\s{2,}")));
}
} // namespace

NSToolbarPlayButton::NSToolbarPlayButton(const JobScheduler& scheduler, QWidget* parent)
    : NSSegmentedControl(0, 0, 84, 25, parent), m_scheduler(scheduler)
{
    // Comes first, because the setters for image, tag and width ignore a segment that does not
    // exist yet. The widths 48 and 24 take 72 of the 84 points; the rest is the margin at the two
    // ends.
    setSegmentCount(2);
    setSegmentStyle(2);
    setTrackingMode(Momentary);
    setSelectedSegment(0);
    setImageForSegment(0, playImage());
    setTagForSegment(0, 0);
    setWidthForSegment(0, 48);
    setImageForSegment(1, mergeOffImage());
    setTagForSegment(1, 1);
    setWidthForSegment(1, 24);
    // The names have to be in place before showMergeMode, which builds the tool tip from segment
    // 1's accessible name.
    const QStringList names = segmentNames();
    for (int i = 0; i < segmentCount() && i < names.size(); ++i) {
        segmentButton(i)->setAccessibleName(names.at(i));
        segmentButton(i)->setToolTip(names.at(i));
    }
    // Merge mode is off at every start.
    showMergeMode(false);
}

// The accessible name is read but never changed here, so repeated calls do not pile text up. With
// the name "Merge" and mode off, the tip reads "Merge mode off: Convert converts each checked
// file".
void NSToolbarPlayButton::showMergeMode(bool on)
{
    setSegmentState(1, on);
    QToolButton* merge = segmentButton(1);
    const QString name = merge->accessibleName();
    const QString mode = on ? QStringLiteral("on: Convert joins the checked files into one file")
                            : QStringLiteral("off: Convert converts each checked file");
    merge->setToolTip(name + QStringLiteral(" mode ") + mode);
    merge->setAccessibleDescription(QStringLiteral("Merge mode ") + mode);
    // The constructor's call comes before anyone can be connected, so a listener has to take the
    // starting state by other means.
    Q_EMIT mergeModeShown(on);
}

ToolbarImage NSToolbarPlayButton::playImage()
{
    return ToolbarImage::fromTemplateData(Resources::MediaPlayButtonTemplate(), QSize(15, 14));
}

ToolbarImage NSToolbarPlayButton::stopImage()
{
    // Drawn as a template, so the picture gives only the shape and the palette the colour. The
    // merge-on picture below keeps its own colours.
    return ToolbarImage::fromPicture(Resources::stop1(), QSize(18, 16), true);
}

ToolbarImage NSToolbarPlayButton::mergeOffImage()
{
    return ToolbarImage::fromTemplateData(Resources::TB_annotLinkTemplate(), QSize(20, 20));
}

ToolbarImage NSToolbarPlayButton::mergeOnImage()
{
    return ToolbarImage::fromPicture(Resources::merglinkon(), QSize(18, 10), false);
}

void NSToolbarPlayButton::showRunActive(bool active, Run run)
{
    setImageForSegment(0, active ? stopImage() : playImage());
    QToolButton* convert = segmentButton(0);
    // Fetched again at each call, so the end of a run brings back the caption from Translations
    // rather than a stored copy. The run argument matters only while active is true.
    const QString idleName = segmentNames().value(0);
    if (!active) {
        convert->setAccessibleName(idleName);
        convert->setAccessibleDescription(QString());
        convert->setToolTip(idleName);
        return;
    }
    const QString stops = run == Run::Merge      ? QStringLiteral("Stops the merge that is running")
                          : run == Run::CdImport ? QStringLiteral("Stops the audio CD import that is running")
                                                 : QStringLiteral("Stops the conversion that is running");
    convert->setAccessibleName(QStringLiteral("Stop"));
    convert->setAccessibleDescription(stops);
    convert->setToolTip(stops);
}

void NSToolbarPlayButton::Event_Action()
{
    switch (selectedSegment()) {
    case 0:
        // No test here: while a run is active the timer's call stops it.
        Q_EMIT convertRequested();
        break;
    case 1:
        // Merge mode cannot change under a run. Picture, flag and checked state stay as they were,
        // though the base class still emits Action after this return.
        if (m_scheduler.isConverting())
            return;
        if (globalProperties::mergeMode) {
            setImageForSegment(1, mergeOffImage());
            globalProperties::mergeMode = false;
        } else {
            setImageForSegment(1, mergeOnImage());
            globalProperties::mergeMode = true;
        }
        setTagForSegment(1, 1);
        setWidthForSegment(1, 24);
        // Reads the flag, so it has to follow the switch above.
        showMergeMode(globalProperties::mergeMode);
        break;
    default:
        break;
    }
}

NSToolbarDisplaySegment::NSToolbarDisplaySegment(QueueModel& queue, QWidget* parent)
    : NSSegmentedControl(0, 0, 72, 25, parent), m_queue(queue)
{
    setSegmentCount(2);
    setSegmentStyle(2);
    setTrackingMode(SelectOne);
    setSelectedSegment(0);
    setImageForSegment(0, ToolbarImage::fromTemplateData(Resources::PresentationTwoListesTemplate(), QSize(20, 18)));
    setTagForSegment(0, 0);
    setWidthForSegment(0, 32);
    setImageForSegment(1, ToolbarImage::fromTemplateData(Resources::PresentationGridViewTemplate(), QSize(20, 18)));
    setTagForSegment(1, 1);
    setWidthForSegment(1, 32);
    const QString names[] = {QStringLiteral("List"), QStringLiteral("Cover Grid")};
    for (int i = 0; i < 2; ++i) {
        segmentButton(i)->setAccessibleName(names[i]);
        segmentButton(i)->setToolTip(names[i]);
    }
}

void NSToolbarDisplaySegment::Event_Action()
{
    // The selection may be -1 or another number if it was set by hand, so anything but the two
    // segments is ignored.
    const int segment = selectedSegment();
    if (segment != 0 && segment != 1)
        return;
    if (m_queue.isEmpty())
        return;
    // A cross-fade goes from the old look to the new one: it is made before the page changes and
    // performed after. The view is stored before the signal, so receivers already read the new
    // value. Segment 0 gives page 2 and segment 1 gives page 1.
    auto* fade = new FadeTransition(window());
    globalProperties::activeView = segment == 0 ? 2 : 1;
    Q_EMIT pageRequested(segment == 0 ? 2 : 1);
    fade->Perform(1.5);
}
