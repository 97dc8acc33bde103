/* The layout of a shipped gauge module: three sections where the linker's own
   layout has seven or eight, because every section costs the file up to 511
   bytes of padding (file alignment 512) and a 40-byte header, and with more
   than three section headers the file headers no longer fit in 512 bytes.
   Section alignment stays 4096 and file alignment 512, the values the oldest
   loaders we serve expect. The linker only fills a data directory from a
   section of the table's own name, so each merged table is marked with a start
   and an end symbol and tools/module_finish points the directory at it. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);

  /* Read-only: the export table, code and constants. The loader and the
     host only read the export table, and the constants are only read, so
     none of it needs writable pages; readable is all the constants need of
     the code's. The export table comes first: the linker writes the
     addresses inside it as if the table began its section. */
  .text __image_base__ + __section_alignment__ :
  {
    __module_exports_start = .;
    *(.edata)
    __module_exports_end = .;
    . = ALIGN(16);
    *(.text) *(SORT(.text$*)) *(.text.*)
    *(.rdata) *(SORT(.rdata$*))
  }

  /* Writable: the records, the zero-initialised values and the whole import
     table. The loader writes the import address table in place, and the
     older loaders do so without lifting a page's write protection first, so
     the table must live in writable pages. The zero-initialised values come
     last and cost a few bytes of zeros in the file, not a section. */
  .data BLOCK(__section_alignment__) :
  {
    *(.data) *(.data2) *(SORT(.data$*))
    . = ALIGN(4);
    __module_imports_start = .;
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    /* The empty descriptor that ends the list of imported libraries. */
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    __module_imports_end = .;
    KEEP (SORT(*)(.idata$4))
    __IAT_start__ = .;
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    KEEP (SORT(*)(.idata$6))
    KEEP (SORT(*)(.idata$7))
    *(.bss) *(COMMON)
  }

  /* Read-only data the loader and the resource functions read: the bitmaps
     and version texts, then the base relocations. The relocations are kept,
     as a DLL must be loadable at any address; they come last because the
     linker sizes them after everything else is placed, and only what follows
     them could move. */
  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4)
  {
    __module_resources_start = .;
    KEEP (*(.rsrc)) KEEP (*(.rsrc$*))
    __module_resources_end = .;
    . = ALIGN(4);
    __module_relocations_start = .;
    *(.reloc)
    __module_relocations_end = .;
  }

  /DISCARD/ : { *(.drectve) *(.note.GNU-stack) *(.gnu.lto_*) *(.debug*) *(.stab*) }
}
