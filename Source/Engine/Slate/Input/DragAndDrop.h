#pragma once

#include "Core/Strings/Name.h"
#include "Slate/Input/Events.h"

#include <memory>

class SWidget;

// What is being dragged. Subclasses declare their type with DRAG_DROP_OPERATOR_TYPE so drop
// targets can ask for it; the decorator is the widget drawn under the cursor while dragging.
class FDragDropOperation : public std::enable_shared_from_this<FDragDropOperation>
{
public:
    virtual ~FDragDropOperation() = default;

    static const FName& GetTypeId()
    {
        static const FName Id("FDragDropOperation");
        return Id;
    }
    virtual bool IsOfTypeImpl(const FName& Type) const { return Type == GetTypeId(); }
    template <typename OperationType> bool IsOfType() const { return IsOfTypeImpl(OperationType::GetTypeId()); }

    // The drag ended over a widget that handled the drop (true) or anywhere else, or was cancelled.
    virtual void OnDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent)
    {
        (void)bDropWasHandled;
        (void)MouseEvent;
    }
    // Every move while dragging; the default moves the decorator to the cursor.
    virtual void OnDragged(const FDragDropEvent& DragDropEvent)
    {
        DecoratorPosition = DragDropEvent.GetScreenSpacePosition();
    }
    virtual std::shared_ptr<SWidget> GetDefaultDecorator() const { return nullptr; }

    // Window pixels of the decorator's top left.
    FVector2D DecoratorPosition;
};

#define DRAG_DROP_OPERATOR_TYPE(TYPE, BASE)                                                                            \
    static const FName& GetTypeId()                                                                                    \
    {                                                                                                                  \
        static const FName Id(#TYPE);                                                                                  \
        return Id;                                                                                                     \
    }                                                                                                                  \
    bool IsOfTypeImpl(const FName& Type) const override                                                                \
    {                                                                                                                  \
        return GetTypeId() == Type || BASE::IsOfTypeImpl(Type);                                                        \
    }

template <typename OperationType> std::shared_ptr<OperationType> FDragDropEvent::GetOperationAs() const
{
    if (Operation && Operation->IsOfType<OperationType>())
    {
        return std::static_pointer_cast<OperationType>(Operation);
    }
    return nullptr;
}
