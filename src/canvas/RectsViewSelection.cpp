// The object list in stacking order, the selection and the groups, with the
// undo step of every change, and the queries that menus, drawers, rulers and
// the pointer code ask about the selection.
//
// Undo: each change registers its inverse on the canvas's target through the
// same operations, so undoing a selection change honours group membership
// again. Inverses that can bring an object or a group back hold it by shared
// pointer; one user action's registrations form one step through the undo
// manager's grouping by event.

#include "canvas/RectsView.h"

#include "labelstock/MeasurementUnit.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/PanelServices.h"
#include "platform/AffineTransform.h"
#include "platform/UndoManager.h"

#include <algorithm>

namespace {

// What a group's selection frame covers on the canvas at zoom z: its box,
// turned by its angle, with the handles at the corners and edge middles
// reaching half a handle out and their shadows one point further (sizes on
// screen, so divided by the zoom), plus a point for antialiased edges.
RectF groupFrameArea(const Group& group, double z) {
    // Written as a negated test so that a NaN zoom falls back to 1 along with zero and negative
    // ones; the division below needs a positive value.
    if (!(z > 0)) z = 1;
    const RectF box = group.bounds();
    const RectF turned =
        group.angle() != 0 ? AffineTransform::rotation(group.angle(), box.center()).apply(box) : box;
    // The 2 is the shadow's point plus the antialiasing point. At zoom 2 the same frame on screen
    // covers half as many canvas units, so the reach halves.
    const double reach = (ColorRect::kHandleHalfWidth + 2) / z;
    // Negative insets grow the rectangle on all sides.
    return turned.insetBy(-reach, -reach);
}

// A group taken off the canvas, kept for Undo together with its members, once
// for every copy of the step that holds it. The group still lists its members
// by plain pointer, so it must not outlive them with that list: it is released
// before them, and when someone else still holds it while it is off the
// canvas, it forgets them first.
struct KeptGroup {
    GroupPtr group;
    std::vector<GraphicPtr> members;
    KeptGroup(GroupPtr g, std::vector<GraphicPtr> m) : group(std::move(g)), members(std::move(m)) {}
    // Not copyable, because the destructor may empty the group's member list: a dying copy would
    // do that under the one still in use. Undo closures therefore share one instance through a
    // shared pointer.
    KeptGroup(const KeptGroup&) = delete;
    KeptGroup& operator=(const KeptGroup&) = delete;
    // Members would otherwise be destroyed in reverse order of declaration, the objects before the
    // group, so the group is released by hand in the body while its members are still alive.
    ~KeptGroup() {
        // A member that points back to this group shows that the group is in place on the canvas.
        // Its list must then stay intact, even though this record is going away.
        const bool onCanvas = std::any_of(members.begin(), members.end(),
                                          [this](const GraphicPtr& m) { return m->getGroup() == group.get(); });
        if (group.use_count() > 1 && !onCanvas) group->clear();
        group.reset();
    }
};

}  // namespace

// --- object list and stacking -------------------------------------------------------

GraphicPtr RectsView::sharedGraphic(const ColorRect* object) const {
    // Finds the existing owner of a plain pointer, such as those a group lists. Wrapping the
    // pointer in a new shared pointer instead would give the object a second owner count and a
    // double delete. An object being created is in neither list yet, hence the extra check at the
    // end; an unknown object gives null.
    if (!object) return nullptr;
    for (const auto* list : {&getRects(), &_selectedObjects})
        for (const GraphicPtr& o : *list)
            if (o.get() == object) return o;
    if (_createdObject.get() == object) return _createdObject;
    return nullptr;
}

// Linear search by identity. The result is a stacking position, 0 at the bottom, and is valid only
// until the list changes; -1 means the object is not on the canvas.
std::int64_t RectsView::indexOfGraphic(const ColorRect* object) const {
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].get() == object) return static_cast<std::int64_t>(i);
    return -1;
}

void RectsView::insertGraphic(const GraphicPtr& object, std::int64_t index) {
    // An object is listed once: a second entry would be drawn twice and
    // removed by the wrong index.
    if (!object || indexOfGraphic(object.get()) >= 0) return;
    // One past the end is allowed and means on top. With four objects, index 9 becomes 4, and the
    // undo step must hold this clamped value, or it would remove nothing.
    const std::int64_t i = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(rects.size()));
    // The inverse can work by index because steps are undone in reverse order: when it runs, the
    // list is again as this insertion left it.
    registerUndo([this, i] { removeGraphicAtIndex(i); });
    rects.insert(rects.begin() + i, object);
    object->setMainView(this);
    invalidateGraphic(object.get());
}

// Takes the object off the list only. The selection and any group membership are left as they are,
// so a caller that wants those changed has to do it separately.
void RectsView::removeGraphicAtIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(rects.size())) return;
    // This copy keeps the object alive after the erase, for its drawn area and for the undo step.
    GraphicPtr object = rects[static_cast<std::size_t>(index)];
    rects.erase(rects.begin() + index);
    setNeedsDisplayInRect(object->drawnBounds(drawingOptions()));
    registerUndo([this, object, index] { insertGraphic(object, index); });
}

// The index names a gap in the list as it is before the move: the object lands directly below
// whatever stands at that index, and the list size means the top. With A B C D, moving A to 3
// gives B C A D. Objects not on the canvas are ignored.
void RectsView::moveGraphic(const GraphicPtr& object, std::int64_t index) {
    const std::int64_t b = indexOfGraphic(object.get());
    if (b < 0) return;
    const std::int64_t t = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(rects.size()));
    if (t == b) return;
    // The inverse is also a gap index, counted in the list after the move. An object that moves
    // down leaves its old gap one higher: in A B C D, moving D from 3 to 1 gives A D B C, and
    // going back needs 4, not 3.
    const std::int64_t back = b + (t < b ? 1 : 0);
    registerUndo([this, object, back] { moveGraphic(object, back); });
    rects.erase(rects.begin() + b);
    // Taking the object out shifts everything above it down by one, so a target above the old
    // place is lowered by one.
    rects.insert(rects.begin() + (t - (b < t ? 1 : 0)), object);
    invalidateGraphic(object.get());
}

void RectsView::bringToFront() {
    if (_isMouseTracking) return;
    const std::vector<GraphicPtr> ordered = orderedSelectedGraphics();
    if (ordered.empty()) return;
    const auto n = static_cast<std::int64_t>(rects.size());
    // Going from lowest to highest keeps the selected objects in order among themselves. With A
    // and C selected in A B C D, the list becomes B C D A and then B D A C.
    for (const GraphicPtr& o : ordered) moveGraphic(o, n);
    setActionName("Bring To Front");
    // The stacking order is saved with the document: closing must ask.
    wasChanged();
}

void RectsView::sendToBack() {
    if (_isMouseTracking) return;
    const std::vector<GraphicPtr> ordered = orderedSelectedGraphics();
    if (ordered.empty()) return;
    // Reverse order here, since each object goes below the one moved before it. With B and D
    // selected in A B C D, the list becomes D A B C and then B D A C.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) moveGraphic(*it, 0);
    setActionName("Send To Back");
    wasChanged();
}

// Sorts a copy, so the selection keeps the order in which it was made. Objects not on the canvas
// have index -1 and come first.
std::vector<GraphicPtr> RectsView::orderedSelectedGraphics() const {
    std::vector<GraphicPtr> ordered = _selectedObjects;
    std::stable_sort(ordered.begin(), ordered.end(), [this](const GraphicPtr& a, const GraphicPtr& b) {
        return indexOfGraphic(a.get()) < indexOfGraphic(b.get());
    });
    return ordered;
}

// --- selection ----------------------------------------------------------------------

bool RectsView::isSelected(const ColorRect* object) const {
    return object && std::any_of(_selectedObjects.begin(), _selectedObjects.end(),
                                 [object](const GraphicPtr& o) { return o.get() == object; });
}

// Turns the group's plain pointers into owning ones. A member that no list holds is left out, so
// the result can be shorter than the group's own list.
std::vector<GraphicPtr> RectsView::membersOf(const Group& group) const {
    std::vector<GraphicPtr> members;
    for (ColorRect* m : group.getObjects())
        if (GraphicPtr shared = sharedGraphic(m)) members.push_back(std::move(shared));
    return members;
}

// Changes the list only: no undo step, redraw or panel update. Callers do those once, after taking
// out a whole group.
void RectsView::removeFromSelection(const ColorRect* object) {
    std::erase_if(_selectedObjects, [object](const GraphicPtr& o) { return o.get() == object; });
}

void RectsView::endEditing(ColorRect& object) {
    // The text selection collapses to its start before editing ends, so no highlighted range stays
    // behind in the object.
    const TextRange range = object.selectedRange();
    object.setSelectedRange({range.location, 0});
    object.setEditable(false);
    _host->endTextEditing(object);
}

// Selecting one member of a group selects them all. An object already selected adds no undo step
// but still gets the redraw and the panel refresh.
void RectsView::selectRect(const GraphicPtr& object) {
    if (!object) return;
    if (!isSelected(object.get())) {
        // One step is enough for a whole group, since deselecting any member takes out the others
        // too.
        registerUndo([this, object] { deselectRect(object); });
        setActionName("Selection Change");
        if (Group* g = object->getGroup()) {
            for (ColorRect* m : g->getObjects()) {
                // The object passed in is used directly, because the lookup can fail for one that
                // is in no list.
                GraphicPtr member = m == object.get() ? object : sharedGraphic(m);
                if (member && !isSelected(m)) _selectedObjects.push_back(std::move(member));
            }
            setSelectedGroup(g);
        } else {
            _selectedObjects.push_back(object);
        }
        // The color panel follows a lone object only. Fill comes after stroke, so when the fill is
        // the color target, its color is the one left showing.
        if (_selectedObjects.size() == 1) {
            const ColorRect& only = *_selectedObjects.front();
            if (only.drawsStroke() && only.strokeColor()) _window->showColor(*only.strokeColor());
            if (only.drawsFill() && _colorTargetIsFill && only.fillColor()) _window->showColor(*only.fillColor());
        }
        setDrawersItemsState();
        updateRulers();
    }
    invalidateGraphic(nullptr);
    refreshInfoOutlets();
}

void RectsView::deselectRect(const GraphicPtr& object) {
    if (object && isSelected(object.get())) {
        // Editing ends while the object is still selected, since clearing the edit state elsewhere
        // goes through the selection and would no longer reach it.
        if (object->isEditable()) endEditing(*object);
        // Group membership is looked up when the step runs, so this brings back the whole group if
        // the object belongs to one by then.
        registerUndo([this, object] { selectRect(object); });
        setActionName("Selection Change");
        if (Group* g = object->getGroup()) {
            for (ColorRect* m : g->getObjects()) removeFromSelection(m);
            setSelectedGroup(nullptr);
        } else {
            removeFromSelection(object.get());
        }
        invalidateGraphic(nullptr);
        updateRulers();
        setDrawersItemsState();
    }
    // Done even when the object was not selected.
    _grid.clear();
    refreshInfoOutlets();
}

void RectsView::clearSelection() {
    if (!_selectedObjects.empty()) {
        for (const GraphicPtr& o : _selectedObjects) {
            invalidateGraphic(o.get());
            if (o->isEditable()) endEditing(*o);
            // A group's frame and handles reach past its members' areas.
            if (Group* g = o->getGroup()) {
                // Has to be repainted here, while the member still leads to its group.
                setNeedsDisplayInRect(groupFrameArea(*g, getZoom()));
                setSelectedGroup(nullptr);
            }
        }
        // Registered last first, so that Undo selects again in the old order.
        for (auto it = _selectedObjects.rbegin(); it != _selectedObjects.rend(); ++it) {
            GraphicPtr o = *it;
            // Each member of a group gets its own step. On Undo the first one selects the whole
            // group and the rest find their object already selected, so nothing is listed twice.
            registerUndo([this, o] { selectRect(o); });
        }
        setActionName("Selection Change");
        _selectedObjects.clear();
        updateRulers();
        setDrawersItemsState();
    }
    refreshInfoOutlets();
    _grid.clear();
}

void RectsView::selectAll() {
    if (_isMouseTracking) return;
    // The loop runs over a copy, so nothing that a selection change sets off can disturb it.
    // Objects already selected stay so, and a group comes in as a whole at its first member.
    const std::vector<GraphicPtr> all = rects;
    for (const GraphicPtr& o : all) selectRect(o);
}

// The argument is the state of the menu item before the command, hence the negation: an item that
// is on unlocks. A mixed selection ends up uniform.
void RectsView::lock(bool itemIsOn) {
    if (_isMouseTracking || _selectedObjects.empty()) return;
    for (const GraphicPtr& o : _selectedObjects) {
        o->setLocked(!itemIsOn);
        invalidateGraphic(o.get());
    }
    wasChanged();
}

// Ends text editing but keeps the selection, unlike clearing it.
void RectsView::clearEditable() {
    for (const GraphicPtr& o : _selectedObjects)
        if (o->isEditable()) endEditing(*o);
}

void RectsView::refreshInfoOutlets() {
    if (objectInfo) objectInfo->refresh();
    if (barcodeInfo) barcodeInfo->refresh();
    refreshDrawers();
}

void RectsView::textDidChange() {
    if (_selectedObjects.size() == 1) setNeedsDisplayInRect(updateRectsForObjects(_selectedObjects));
}

// --- groups -------------------------------------------------------------------------

void RectsView::group() {
    if (_isMouseTracking) return;
    group_(_selectedObjects, false);
}

// Refuses the whole request, before changing anything, if one object is null or already grouped.
// Duplicates count once, so A and A again is one member and gives no group. Pass true for the
// second argument to leave the stacking order as it is.
GroupPtr RectsView::group_(const std::vector<GraphicPtr>& objects, bool ordered) {
    // A group needs two objects of its own; an object belongs to one group at most.
    std::vector<ColorRect*> members;
    for (const GraphicPtr& o : objects) {
        if (!o || o->getGroup()) return nullptr;
        if (std::find(members.begin(), members.end(), o.get()) == members.end()) members.push_back(o.get());
    }
    if (members.size() < 2) return nullptr;

    auto g = std::make_shared<Group>();
    g->setRectsView(this);
    g->addObjects(members);

    if (!ordered) {
        // Gather the members into one run directly below the topmost one,
        // keeping their order.
        std::vector<GraphicPtr> sorted;
        for (const GraphicPtr& o : objects)
            if (indexOfGraphic(o.get()) >= 0 &&
                std::find(sorted.begin(), sorted.end(), o) == sorted.end())
                sorted.push_back(o);
        std::stable_sort(sorted.begin(), sorted.end(), [this](const GraphicPtr& a, const GraphicPtr& b) {
            return indexOfGraphic(a.get()) < indexOfGraphic(b.get());
        });
        if (!sorted.empty()) {
            // The run starts as the topmost member alone and grows downwards. In A B C D E,
            // grouping A, C and E starts at 4; C moves to 4, giving A B D C E with the run from 3;
            // A moves to 3, giving B D A C E with the run from 2.
            std::int64_t runLow = indexOfGraphic(sorted.back().get());
            // Starts at the second highest member, as the decrement happens in the test. With a
            // single entry the body does not run.
            for (std::size_t i = sorted.size() - 1; i-- > 0;) {
                const std::int64_t index = indexOfGraphic(sorted[i].get());
                if (index < runLow - 1) {
                    moveGraphic(sorted[i], runLow);
                    // The moved object now sits just below the old start of the run, and the
                    // topmost member has kept its index.
                    --runLow;
                } else {
                    // Already adjacent, so the run is extended without a move or an undo step.
                    runLow = index;
                }
            }
        }
    }

    for (const GroupPtr& other : groups) other->setSelected(false);
    g->setSelected(true);
    groups.push_back(g);
    invalidateGraphic(nullptr);
    if (objectInfo) objectInfo->enableControls();
    // Registered after the moves, so Undo dissolves the group first and then puts the members back
    // in their old places.
    registerUndo([this, g] { ungroup_(g); });
    // The groups are saved with the document: closing must ask.
    wasChanged();
    return g;
}

void RectsView::ungroup() {
    if (_isMouseTracking) return;
    GroupPtr g = selectedGroup();
    if (!g) return;
    // Must come before the group leaves the list: the flag is cleared by walking that list, and a
    // removed group would keep it and come back selected on Undo. The members themselves stay
    // selected.
    setSelectedGroup(nullptr);
    ungroup_(g);
    invalidateGraphic(nullptr);
    if (objectInfo) objectInfo->enableControls();
}

// Pass a pointer of your own, not a reference to an entry of the group list: the argument is still
// read after that entry has been erased.
void RectsView::ungroup_(const GroupPtr& group) {
    auto it = std::find(groups.begin(), groups.end(), group);
    if (it == groups.end()) return;
    const std::int64_t i = it - groups.begin();
    // The inverse keeps the members alive with the group it restores.
    auto kept = std::make_shared<const KeptGroup>(group, membersOf(*group));
    registerUndo([this, kept, i] { insertGroup(kept->group, i); });
    groups.erase(it);
    // Only the members' links back are cut. The group keeps its list of members, which reinsertion
    // uses to link them again, and a member that has since joined another group is left alone.
    for (ColorRect* m : group->getObjects())
        if (m->getGroup() == group.get()) m->setGroup(nullptr);
    invalidateGraphic(nullptr);
    wasChanged();
}

// The members must be alive, as they are reached by plain pointer; the kept record in the undo
// step sees to that. A group already listed is ignored, so it cannot appear twice.
void RectsView::insertGroup(const GroupPtr& group, std::int64_t index) {
    if (!group || std::find(groups.begin(), groups.end(), group) != groups.end()) return;
    const std::int64_t i = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(groups.size()));
    // Uses the clamped index, as the object list does, so that the inverse removes exactly this
    // entry.
    registerUndo([this, i] { removeGroupAtIndex(i); });
    groups.insert(groups.begin() + i, group);
    for (ColorRect* m : group->getObjects()) m->setGroup(group.get());
    group->setRectsView(this);
    invalidateGraphic(nullptr);
}

void RectsView::removeGroupAtIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(groups.size())) return;
    // Holds the group past the erase, until the undo step has taken it over.
    GroupPtr group = groups[static_cast<std::size_t>(index)];
    std::vector<GraphicPtr> members = membersOf(*group);
    groups.erase(groups.begin() + index);
    for (ColorRect* m : group->getObjects())
        if (m->getGroup() == group.get()) m->setGroup(nullptr);
    invalidateGraphic(nullptr);
    auto kept = std::make_shared<const KeptGroup>(group, std::move(members));
    registerUndo([this, kept, index] { insertGroup(kept->group, index); });
}

GroupPtr RectsView::selectedGroup() const {
    for (const GroupPtr& g : groups)
        if (g->isSelected()) return g;
    return nullptr;
}

// Leaves at most one group flagged; null clears the flag on all of them. The list of selected
// objects is not touched.
void RectsView::setSelectedGroup(const Group* group) {
    for (const GroupPtr& g : groups) g->setSelected(g.get() == group);
}

// Asks the object selection, not the group's own flag. The first member can speak for all, because
// selecting and deselecting treat a group as a whole. An empty group is not selected.
bool RectsView::isSelectedGroup(const Group& group) const {
    const auto& members = group.getObjects();
    return !members.empty() && isSelected(members.front());
}

// --- queries and geometry -----------------------------------------------------------

GraphicPtr RectsView::objectUnderPoint(PointF p) const {
    // Walks from the top of the stack down, so the topmost of overlapping objects wins. The hit
    // test is told whether the object is selected.
    for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
        const GraphicPtr& o = *it;
        if (o->drawingPath().contains(p) && o->hitTest(p, isSelected(o.get()))) return o;
    }
    return nullptr;
}

std::vector<GraphicPtr> RectsView::graphicsIntersectingRect(const RectF& rect) const {
    std::vector<GraphicPtr> found;
    // The result is in stacking order, lowest first.
    for (const GraphicPtr& o : rects)
        if (o->drawingBounds().intersects(rect)) found.push_back(o);
    return found;
}

// A group that can be turned counts once, by its own rotated frame, and its members are struck
// from the list. Members of other groups and lone objects count by their own frames.
RectF RectsView::boundsForObjects() const {
    RectF r;
    std::vector<const ColorRect*> remaining;
    for (const GraphicPtr& o : _selectedObjects) remaining.push_back(o.get());
    std::vector<const Group*> counted;
    for (const GraphicPtr& o : _selectedObjects) {
        const Group* g = o->getGroup();
        if (!g || !g->canSetAngle() || std::find(counted.begin(), counted.end(), g) != counted.end()) continue;
        counted.push_back(g);
        for (const ColorRect* m : g->getObjects()) std::erase(remaining, m);
        r = r.unionWith(g->frameBoundsRotated());
    }
    for (const ColorRect* o : remaining) r = r.unionWith(o->frameBoundsRotated());
    return r;
}

RectF RectsView::updateRectsForObjects(const std::vector<GraphicPtr>& objects) const {
    if (objects.empty()) return {};
    // Starts from the first object's area, not from an empty rectangle, so the origin cannot be
    // drawn into the union.
    RectF r = objects.front()->update_bounds();
    for (std::size_t i = 1; i < objects.size(); ++i) r = r.unionWith(objects[i]->update_bounds());
    return r;
}

bool RectsView::canSelectedDrawImages() const {
    // The emptiness test is needed because a check over no objects succeeds, which would enable
    // the command with nothing selected.
    return !_selectedObjects.empty() && std::all_of(_selectedObjects.begin(), _selectedObjects.end(),
                                                    [](const GraphicPtr& o) { return o->canDrawsImage(); });
}

bool RectsView::canSelectedStroke() const {
    return !_selectedObjects.empty() && std::all_of(_selectedObjects.begin(), _selectedObjects.end(),
                                                    [](const GraphicPtr& o) { return o->canStroke(); });
}

bool RectsView::canSelectedFill() const {
    return !_selectedObjects.empty() && std::all_of(_selectedObjects.begin(), _selectedObjects.end(),
                                                    [](const GraphicPtr& o) { return o->canFill(); });
}

bool RectsView::canSelectedMove() const {
    // One locked object blocks moving for all. An empty selection answers true here, unlike the
    // drawing queries above, and so does the resize query below.
    return std::none_of(_selectedObjects.begin(), _selectedObjects.end(),
                        [](const GraphicPtr& o) { return o->isLocked(); });
}

bool RectsView::canSelectedResize() const {
    return std::all_of(_selectedObjects.begin(), _selectedObjects.end(),
                       [](const GraphicPtr& o) { return o->isResizable(); });
}

// Gives 1 when the property holds for every selected object, 0 when for none or when nothing is
// selected, and -1 when mixed: two out of three gives -1. The parameter is a plain function
// pointer, so lambdas passed here cannot capture.
int RectsView::selectedState(bool (*value)(const ColorRect&)) const {
    if (_selectedObjects.empty()) return 0;
    const auto on = std::count_if(_selectedObjects.begin(), _selectedObjects.end(),
                                  [value](const GraphicPtr& o) { return value(*o); });
    if (on == static_cast<std::ptrdiff_t>(_selectedObjects.size())) return 1;
    return on == 0 ? 0 : -1;
}

int RectsView::getSelectedStrokeState() const {
    return selectedState([](const ColorRect& o) { return o.drawsStroke(); });
}

int RectsView::getSelectedFillState() const {
    return selectedState([](const ColorRect& o) { return o.drawsFill(); });
}

int RectsView::getSelectedImageState() const {
    return selectedState([](const ColorRect& o) { return o.drawsImage(); });
}

float RectsView::getSelectedLineWidth() const {
    // Stays as the answer when nothing is selected.
    float smallest = kNoCommonValue;
    for (const GraphicPtr& o : _selectedObjects) smallest = std::min(smallest, o->strokeLineWidth());
    return smallest;
}

float RectsView::getSelectedMaxLineWidth() const {
    // The smallest of the limits is the widest line that suits every selected object: limits of 10
    // and 4 give 4.
    float smallest = kNoCommonValue;
    for (const GraphicPtr& o : _selectedObjects) smallest = std::min(smallest, o->getMaxLineWidth());
    return smallest;
}

// Gives one text only if all selected objects agree, and an empty one otherwise. The comparison is
// exact and comes before rounding, so 1 and 1.001 count as different. A shared value equal to the
// no-value marker also gives an empty text.
std::string RectsView::selectedCommonString(float (*value)(const ColorRect&), bool inUnit) const {
    if (_selectedObjects.empty()) return "";
    const float v = value(*_selectedObjects.front());
    for (const GraphicPtr& o : _selectedObjects)
        if (value(*o) != v) return "";
    if (v == kNoCommonValue) return "";
    return formatHundredths(inUnit ? MeasurementUnit(measure()).convertUnitsF(v) : v);
}

std::string RectsView::getSelectedLineWidthString() const {
    // Points, as the line-width slider and its command take them.
    return selectedCommonString([](const ColorRect& o) { return o.strokeLineWidth(); }, false);
}

std::string RectsView::getSelectedXImageOffset() const {
    // Offsets are lengths, so they are converted to the current measure; scales and angles below
    // are not and go out unconverted.
    return selectedCommonString([](const ColorRect& o) { return o.getXImageOffset(); }, true);
}

std::string RectsView::getSelectedYImageOffset() const {
    return selectedCommonString([](const ColorRect& o) { return o.getYImageOffset(); }, true);
}

std::string RectsView::getSelectedXImageScale() const {
    return selectedCommonString([](const ColorRect& o) { return o.getXImageScale(); }, false);
}

std::string RectsView::getSelectedYImageScale() const {
    return selectedCommonString([](const ColorRect& o) { return o.getYImageScale(); }, false);
}

std::string RectsView::getSelectedAngle() const {
    return selectedCommonString([](const ColorRect& o) { return o.angle(); }, false);
}

// A group counts as one item, by its own lock state and not its members'. A locked group of three
// beside one unlocked object gives two items, one of them locked, so the answer is -1.
int RectsView::isSelectedLocked() const {
    if (_selectedObjects.empty()) return 0;
    int counted = 0, locked = 0;
    std::vector<const Group*> seen;
    for (const GraphicPtr& o : _selectedObjects) {
        bool isLocked = o->isLocked();
        if (const Group* g = o->getGroup()) {
            if (std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
            seen.push_back(g);
            isLocked = g->isLocked();
        }
        ++counted;
        if (isLocked) ++locked;
    }
    if (locked == 0) return 0;
    return locked == counted ? 1 : -1;
}
