/* The packed page, linked in as read-only data. ASSET_BLOB is the blob's path. */
    .section .rodata.brenvo_assets, "a", @progbits
    .balign 16
    .global brenvo_asset_blob_begin
    .global brenvo_asset_blob_end
brenvo_asset_blob_begin:
    .incbin ASSET_BLOB
brenvo_asset_blob_end:
    .byte 0
    .section .note.GNU-stack, "", @progbits
