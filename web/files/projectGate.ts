// What every design read passes before anything is applied: the record normalised as a design
// file's, and every object record made into its object.
import { modelFromPlain } from '../document/modelFromPlain';
import { badObjectText, type ProjectDocument } from './projectFile';

/** Throws the design-file reader's text for the first record that cannot become an object. */
export function checkObjects(project: ProjectDocument): void {
  project.objects.forEach((plain, index) => {
    try {
      modelFromPlain(plain);
    } catch {
      throw new Error(badObjectText(index));
    }
  });
}
